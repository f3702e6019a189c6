#pragma once
// RandomPlacer: jitters its object's position and turn once on creation, and again whenever a
// placer calls Randomize() after positioning it.
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

class RandomPlacer : public engine::Script {
 public:
  float PosRange = 0.0f;         // metres, radius of a random spherical offset
  engine::Vector3 RandomVector;  // metres, per-axis range of a random offset
  engine::Vector3 RandomRotate;  // degrees, per-axis range of a random turn

  void OnCreate() override;
  void Randomize();
};
