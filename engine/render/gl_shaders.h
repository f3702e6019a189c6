#pragma once
// Module-internal: the GL device's shader programs (flat-lit meshes, sky gradient, 2D layer).
#include "engine/render/gl_api.h"

namespace engine {

extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kSkyVS;
extern const char* const kSkyFS;
extern const char* const k2DVS;
extern const char* const k2DFS;

// Compiles and links a program; failures are logged with the driver's message.
GLuint Link(const char* vertexSource, const char* fragmentSource);

}  // namespace engine
