#pragma once
// Module-internal: the GL device's shader programs (lit meshes with shadows and the ground's
// material, shadow depth, sky gradient, edge filter, 2D layer). The sources carry no version
// line; Link puts the dialect's prefix in front, so desktop GL 3.3 and GLES 3 / WebGL2 compile
// the same text.
#include <string>

#include "engine/render/gl_api.h"

namespace engine {

enum class ShaderDialect { Core330, Es300 };

// The version line and precision statements of a dialect.
const char* ShaderPrefix(ShaderDialect dialect);
// The dialect of the context that is current (GLES contexts take Es300).
ShaderDialect CurrentShaderDialect();

// The switches of the lit mesh program's variants (bits of a feature set).
enum MeshFeature : unsigned {
  kMeshInstanced = 1u << 0,    // per-instance model matrix and colour
  kMeshTextured = 1u << 1,     // samples its texture (untextured draws skip the tap)
  kMeshLit = 1u << 2,          // sun, sky and ground light
  kMeshFaceNormals = 1u << 3,  // the mesh has no normals: one per face from the slope
  kMeshTerrain = 1u << 4,      // the ground's material
  kMeshRoad = 1u << 5,         // the road painted on the ground
  kMeshShadows = 1u << 6,      // receives the sun's shadow
  kMeshFog = 1u << 7,
  kMeshDetail = 1u << 8,  // the ground's close-up grain
};
// The #define lines that switch a variant's features on (and the rest off).
std::string MeshFeatureDefines(unsigned features);

extern const char* const kMeshVS;
extern const char* const kMeshFS;
extern const char* const kShadowVS;
extern const char* const kShadowFS;
extern const char* const kSkyVS;
extern const char* const kSkyFS;
extern const char* const k2DVS;
extern const char* const k2DFS;
extern const char* const kEdgeFilterVS;
extern const char* const kEdgeFilterFS;

// Compiles and links a program in the current context's dialect; failures are logged with the
// driver's message and give 0.
// `defines` go between the version prefix and the source.
GLuint Link(const char* vertexSource, const char* fragmentSource, const std::string& defines = {});

}  // namespace engine
