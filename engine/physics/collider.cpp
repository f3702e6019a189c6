/*
 * Ties collider components to the physics world. A collider owns a ColliderState, which is handed
 * to the world on enabling and taken back on disabling or destruction. Changes made in between
 * only mark the shape dirty, and World::Prepare brings it up to date when bounds are asked for.
 * The Describe overrides supply the parameters of the shape.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/physics/bullet_world.inc"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

// The later enumerator of the two modes wins, so swapping the colliders gives the same result. For
// 0.4 and 0.8, Multiply gives 0.32 and Average 0.6.
float SurfaceMaterial::Combine(float a, SurfaceMaterialCombine modeA, float b, SurfaceMaterialCombine modeB) {
  switch (std::max(modeA, modeB)) {
    case SurfaceMaterialCombine::Maximum: return std::max(a, b);
    case SurfaceMaterialCombine::Multiply: return a * b;
    case SurfaceMaterialCombine::Minimum: return std::min(a, b);
    case SurfaceMaterialCombine::Average: break;
  }
  return (a + b) * 0.5f;
}

Collider::Collider() : m_state(std::make_unique<ColliderState>()) { m_state->owner = this; }

Collider::~Collider() {
  // Must happen before m_state is freed, since the world was given its raw pointer.
  if (m_state->registered) World::Get().RemoveCollider(m_state.get(), false);
}

void Collider::SetIsTrigger(bool value) {
  if (m_isTrigger == value) return;
  m_isTrigger = value;
  if (m_state->registered) World::Get().MarkShapeDirty(m_state.get());
}

void Collider::SetSharedMaterial(std::shared_ptr<SurfaceMaterial> material) { m_material = std::move(material); }

SurfaceMaterial& Collider::material() {
  if (!m_material) {
    m_material = std::make_shared<SurfaceMaterial>();
  } else if (m_material.use_count() > 1) {
    // Any other holder counts. Of two colliders sharing a material, the first to call gets the
    // copy, and the second, now sole owner, keeps the original.
    m_material = std::make_shared<SurfaceMaterial>(*m_material);
  }
  return *m_material;
}

RigidBody* Collider::attachedRigidBody() const {
  const uint64_t version = Runtime::structureVersion();
  // The version is compared first, so a pointer cached under an older structure is never
  // dereferenced. A null result is cached too.
  if (m_bodyVersion != version || (m_body && m_body->isDestroying())) {
    m_body = sceneObject() ? sceneObject()->FindInParents<RigidBody>() : nullptr;
    m_bodyVersion = version;
  }
  return m_body;
}

Bounds Collider::bounds() const {
  World& w = World::Get();
  if (!m_state->registered) return Bounds(transform()->position(), Vector3{});
  if (m_state->shapeDirty || !m_state->hasShape) w.Prepare();
  // Prepare may still leave no shape, which yields a zero-size box at the object's position.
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

ShapeDesc BoxShape::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  d.center = m_center;
  d.size = m_size;
  return d;
}

ShapeDesc SphereShape::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  d.center = m_center;
  d.radius = m_radius;
  return d;
}

ShapeDesc CapsuleShape::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.center = m_center;
  d.radius = m_radius;
  d.height = m_height;
  d.direction = m_direction;
  return d;
}

ShapeDesc MeshShape::Describe() const {
  ShapeDesc d;
  d.kind = m_convex ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::TriangleMesh;
  d.mesh = m_mesh;
  return d;
}

}  // namespace engine
