#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/physics/bullet_world.inc"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/scene_object.h"

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
  switch (std::max(modeA, modeB)) {
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Average:
      break;
  }
  return (a + b) * 0.5f;
}

Collider::Collider() : m_state(std::make_unique<ColliderState>()) { m_state->owner = this; }

Collider::~Collider() {
  if (m_state->registered) World::Get().RemoveCollider(m_state.get(), false);
}

void Collider::SetIsTrigger(bool value) {
  if (m_isTrigger == value) return;
  m_isTrigger = value;
  if (m_state->registered) World::Get().MarkShapeDirty(m_state.get());
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) { m_material = std::move(material); }

PhysicMaterial& Collider::material() {
  if (!m_material) {
    m_material = std::make_shared<PhysicMaterial>();
  } else if (m_material.use_count() > 1) {
    m_material = std::make_shared<PhysicMaterial>(*m_material);
  }
  return *m_material;
}

Rigidbody* Collider::attachedRigidbody() const {
  return sceneObject() ? sceneObject()->FindInParents<Rigidbody>() : nullptr;
}

Bounds Collider::bounds() const {
  World& w = World::Get();
  if (!m_state->registered) return Bounds(transform()->position(), Vector3{});
  if (m_state->shapeDirty || !m_state->hasShape) w.Prepare();
  if (!m_state->shape) return Bounds(transform()->position(), Vector3{});
  btVector3 mn, mx;
  m_state->shape->getAabb(w.ShapeWorldTransform(m_state.get()), mn, mx);
  Bounds b;
  b.SetMinMax(FromBt(mn), FromBt(mx));
  return b;
}

void Collider::RebuildShape() {
  m_state->shapeDirty = true;
  if (m_state->registered) World::Get().MarkShapeDirty(m_state.get());
}

void Collider::OnEnabled() { World::Get().AddCollider(m_state.get()); }
void Collider::OnDisabled() { World::Get().RemoveCollider(m_state.get()); }
void Collider::OnDestroyed() { World::Get().RemoveCollider(m_state.get()); }

ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  d.center = m_center;
  d.size = m_size;
  return d;
}

ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  d.center = m_center;
  d.radius = m_radius;
  return d;
}

ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.center = m_center;
  d.radius = m_radius;
  d.height = m_height;
  d.direction = m_direction;
  return d;
}

ShapeDesc MeshCollider::Describe() const {
  ShapeDesc d;
  d.kind = m_convex ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::TriangleMesh;
  d.mesh = m_mesh;
  return d;
}

}  // namespace engine
