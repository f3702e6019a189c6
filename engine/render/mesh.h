#pragma once
// Mesh: triangles with optional per-vertex colours, uvs and normals. Without normals the renderer
// shades flat (one normal per face, derived on the device). Primitive meshes are shared.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Quad };

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  std::vector<Vector3> vertices;
  std::vector<Color> colors;     // empty or one per vertex; multiplied with the material colour
  std::vector<Vector2> uv;       // empty or one per vertex
  std::vector<Vector3> normals;  // empty or one unit normal per vertex
  std::vector<uint32_t> triangles;
  // A closed mesh whose triangles all wind clockwise seen from outside (the normal of a, b, c
  // is (b - a) x (c - a), outwards) never shows its inside, so opaque draws skip back faces.
  bool cullBackFaces = false;

  // Recomputes bounds from the vertices and marks the mesh for re-upload.
  void RecalculateBounds();
  void MarkChanged() { ++m_version; }
  const Bounds& bounds() const { return m_bounds; }
  uint64_t id() const { return m_id; }
  uint64_t version() const { return m_version; }
  // Triangles whose indices point past the vertices are dropped with a logged error.
  bool Validate();

  // Shared, never-modified primitive meshes, 1 unit across, centred on the origin (the plane is
  // 10 x 10 in x-z, the quad 1 x 1 in x-y facing -z, the capsule 2 tall).
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

 private:
  Bounds m_bounds;
  uint64_t m_id;
  uint64_t m_version = 1;
};

}  // namespace engine
