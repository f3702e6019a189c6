#pragma once
// Model: the meshes and the node tree of a glTF 2.0 binary file (.glb) under the assets folder.
//
// Every node keeps its name, its parent, its local pose and, when it has one, its mesh: the
// triangles of all of the mesh's primitives merged, with per-vertex normals and colours (the
// base colour factor and the vertex colours multiplied, converted to the engine's colours) and
// uvs with the base colour texture when the material has one. glTF's right-handed frame is
// mirrored into the engine's left-handed one (x negated, the winding turned round), so a model
// authored facing +z faces the engine's forward.
//
// Load and Get throw AssetError naming the file when it is missing or cannot be read as a model;
// the game asks through TryGet, which logs that error and returns nullptr so the caller can fall
// back to a primitive shape.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace engine {

class Mesh;
class Texture;

struct ModelNode {
  std::string name;
  int parent = -1;  // index into Model::nodes; parents come before their children
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 scale{1, 1, 1};
  std::shared_ptr<Mesh> mesh;        // nullptr: a node without geometry
  std::shared_ptr<Texture> texture;  // the base colour texture, or nullptr
};

struct Model {
  std::string source;  // the file it was read from
  std::vector<ModelNode> nodes;

  // The first node of that name, or -1.
  int Find(std::string_view name) const;
  size_t triangleCount() const;
};

class Models {
 public:
  // Reads the file (under the assets folder when relative). Throws AssetError.
  static Model Load(std::string_view path);
  // The same from the bytes of a .glb; `source` names them in errors. Throws AssetError.
  static Model FromBytes(std::string_view bytes, std::string_view source);
  // Reads each path once and hands out the same model afterwards. Throws AssetError.
  static std::shared_ptr<const Model> Get(std::string_view path);
  // Get, with a failure logged ("Model '<file>' cannot be used: <why>") and nullptr returned.
  // A failed path is not retried, so a broken file is reported once, not once per object.
  static std::shared_ptr<const Model> TryGet(std::string_view path);
  static void ClearCache();
};

}  // namespace engine
