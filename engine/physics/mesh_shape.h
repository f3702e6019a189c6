#pragma once
// MeshShape: a triangle mesh. Convex meshes (their hull) may move with a body; non-convex
// meshes are static only — on a non-kinematic body they are replaced by their hull with a
// logged warning. Ray hits on a non-convex mesh report the triangle index.
#include <memory>

#include "engine/physics/collider.h"

namespace engine {

class MeshShape : public Collider {
 public:
  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return m_mesh; }
  void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    m_mesh = std::move(mesh);
    RebuildShape();
  }
  bool convex() const { return m_convex; }
  void SetConvex(bool value) {
    m_convex = value;
    RebuildShape();
  }
  ShapeDesc Describe() const override;

 private:
  std::shared_ptr<const CollisionMesh> m_mesh;
  bool m_convex = false;
};

}  // namespace engine
