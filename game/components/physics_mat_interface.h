#pragma once
// PhysicsMatInterface: sets the own physic material of every collider of its tree each physics
// step, and makes them grip hard (NoMoveFriction) while the screen is not held
// (PlayState::screenHeld, which the touch listener writes), so props stay put until the player
// drives.
#include <vector>

#include "engine/physics/surface_material.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Collider;
}

class PhysicsMatInterface : public engine::Script {
 public:
  std::vector<engine::Ref<engine::Collider>> ColliderList;
  float Friction = 0.0f;
  float Bounce = 0.0f;  // 0..1
  float NoMoveFriction = 1000000.0f;
  engine::SurfaceMaterialCombine FrictionCombine = engine::SurfaceMaterialCombine::Maximum;
  engine::SurfaceMaterialCombine BounceCombine = engine::SurfaceMaterialCombine::Minimum;

  void OnCreate() override;
  void OnPhysicsStep() override;
  // Collects the colliders of its object and descendants again.
  void Reset() override;
};
