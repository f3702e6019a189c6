#pragma once
// Collider: the shape of an object for collisions, triggers and ray casts. A collider on an object
// with a RigidBody (or under one) moves with that body; a collider without one is static. A
// trigger collider reports overlaps (OnTriggerBegin/Stay/Exit) instead of colliding.
// Subclasses describe their shape; the physics world builds it and rebuilds it on every change.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/vector3.h"
#include "engine/physics/surface_material.h"
#include "engine/runtime/component.h"

namespace engine {

class RigidBody;
class TerrainData;
struct ColliderState;  // physics-world state, private to the physics module

// Triangle mesh for mesh colliders: vertex positions in the collider's local space, and three
// vertex indices per triangle.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

// What a collider looks like to the physics world, in the collider's local space (before the
// object's scale is applied).
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, Heightfield };
  Kind kind = Kind::Box;
  Vector3 center;         // metres
  Vector3 size{1, 1, 1};  // box edge lengths, metres
  float radius = 0.5f;    // sphere and capsule, metres
  float height = 2.0f;    // capsule end to end, metres
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const CollisionMesh> mesh;
  std::shared_ptr<TerrainData> terrain;
};

class Collider : public Script {
 public:
  Collider();
  ~Collider() override;

  bool executeAlways() const override { return true; }

  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool value);

  // The material shared with other colliders (null = the default material).
  const std::shared_ptr<SurfaceMaterial>& sharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<SurfaceMaterial> material);
  // This collider's own material: the first call replaces a shared material by a private copy, so
  // that changing it affects this collider only.
  SurfaceMaterial& material();

  // The body this collider moves with: the nearest RigidBody on its object or a parent. Kept
  // until the runtime's structure changes, since contacts and queries ask for it all the time.
  RigidBody* attachedRigidBody() const;
  // World-space bounds of the shape.
  Bounds bounds() const;

  virtual ShapeDesc Describe() const = 0;
  // Rebuilds the shape after a change of its parameters or of the object's scale.
  void RebuildShape();

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  ColliderState* state() const { return m_state.get(); }

 private:
  bool m_isTrigger = false;
  std::shared_ptr<SurfaceMaterial> m_material;
  std::unique_ptr<ColliderState> m_state;
  mutable RigidBody* m_body = nullptr;
  mutable uint64_t m_bodyVersion = 0;  // the runtime's structure version m_body belongs to
};

// One contact between two colliders.
struct ContactPoint {
  Vector3 point;         // world space, metres
  Vector3 normal;        // world space, pointing from the other collider to this one
  float separation = 0;  // metres, negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnContactBegin/Stay/Exit receive, seen from the receiving object.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidBody = nullptr;  // the other collider's body (null when static)
  SceneObject* sceneObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity;  // metres per second, other minus this
  Vector3 impulse;           // newton-seconds, total this step
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
