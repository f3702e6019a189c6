#pragma once
// RigidBody2D: makes its object's 2D colliders (and those of its children) a moving body for
// 2D contacts. Each physics step it moves its object by its velocity in the x-y plane, or to the
// position given to MovePosition; there is no gravity and no collision response.
#include <optional>

#include "engine/core/vector2.h"
#include "engine/runtime/component.h"

namespace engine {

class RigidBody2D : public Component {
 public:
  const Vector2& velocity() const { return m_velocity; }  // metres per second
  void SetVelocity(const Vector2& v) { m_velocity = v; }
  Vector2 position() const;
  // Moves the body to the x-y position during the next physics step.
  void MovePosition(const Vector2& position) { m_target = position; }

  void OnCreate() override;
  void OnDestroyed() override;

  // Advances the body by one step of dt seconds (the 2D world calls it).
  void Integrate(float dt);

 private:
  Vector2 m_velocity;
  std::optional<Vector2> m_target;
};

}  // namespace engine
