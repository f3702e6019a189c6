#pragma once
// PhysicsObject: turns a piece of level geometry into a physics prop (convex collider and a rigid
// body) that Hit() knocks away in a randomly tilted direction.
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

class PhysicsObject : public engine::Script {
 public:
  void OnCreate() override;
  // velocity: metres per second; the push is tilted by up to 15 degrees about up and right.
  void Hit(const engine::Vector3& velocity);
};
