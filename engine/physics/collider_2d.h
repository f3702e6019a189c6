#pragma once
// 2D colliders: box and circle shapes in the x-y plane of their object (its position, z turn and
// scale). They report overlaps as 2D trigger and collision callbacks (OnTriggerEnter2D/Stay2D/
// Exit2D, OnCollisionEnter2D/Exit2D) to the scripts on their object and on their body's
// object. A pair is reported only when at least one side has a RigidBody2D; a trigger on either
// side makes it a trigger contact. The 2D world detects contacts only; it does not push bodies
// apart.
#include "engine/core/vector2.h"
#include "engine/runtime/component.h"

namespace engine {

class SceneObject;
class RigidBody2D;
class Transform;

class Collider2D : public Script {
 public:
  bool executeAlways() const override { return true; }

  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool value) { m_isTrigger = value; }
  // Centre of the shape in the object's local x-y plane, metres.
  const Vector2& offset() const { return m_offset; }
  void SetOffset(const Vector2& o) { m_offset = o; }

  // The nearest RigidBody2D on its object or a parent.
  RigidBody2D* attachedRigidBody() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool m_isTrigger = false;
  Vector2 m_offset;
};

class BoxShape2D : public Collider2D {
 public:
  const Vector2& size() const { return m_size; }  // edge lengths, metres, before scale
  void SetSize(const Vector2& s) { m_size = s; }

 private:
  Vector2 m_size{1, 1};
};

class CircleShape2D : public Collider2D {
 public:
  float radius() const { return m_radius; }  // metres, scaled by the larger of x and y scale
  void SetRadius(float r) { m_radius = r; }

 private:
  float m_radius = 0.5f;
};

// What OnCollisionEnter2D/Exit2D receive, seen from the receiving object.
struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiving side's collider
  RigidBody2D* rigidBody = nullptr;     // the other collider's body (null when static)
  SceneObject* sceneObject = nullptr;   // the other collider's object
  Transform* transform = nullptr;
  Vector2 relativeVelocity;  // metres per second, other minus this
};

}  // namespace engine
