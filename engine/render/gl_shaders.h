#pragma once
// Module-internal: the GL device's shader programs (lit meshes with shadows and the ground's
// material, shadow depth, sky gradient, 2D layer). The sources carry no version line; Link puts
// the dialect's prefix in front, so desktop GL 3.3 and GLES 3 / WebGL2 compile the same text.
#include "engine/render/gl_api.h"

namespace engine {

enum class ShaderDialect { Core330, Es300 };

// The version line and precision statements of a dialect.
const char* ShaderPrefix(ShaderDialect dialect);
// The dialect of the context that is current (GLES contexts take Es300).
ShaderDialect CurrentShaderDialect();

extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kShadowVS;
extern const char* const kShadowFS;
extern const char* const kSkyVS;
extern const char* const kSkyFS;
extern const char* const k2DVS;
extern const char* const k2DFS;

// Compiles and links a program in the current context's dialect; failures are logged with the
// driver's message and give 0.
GLuint Link(const char* vertexSource, const char* fragmentSource);

}  // namespace engine
