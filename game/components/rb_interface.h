#pragma once
// RBInterface: governs a rigid body every physics step: extra gravity, horizontal and vertical
// drag, and limits on overall, horizontal, vertical, climbing and forward (z) speed. Its mass and
// drags are written to the body each step. RBInterfaceParent copies one set of these values to
// every RBInterface of its tree.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class RigidBody;
}

class RBInterface : public engine::Script {
 public:
  float HorizontalDrag = 0.1f;    // per second, on x and z velocity
  float VerticalDrag = 0.0f;      // per second, on x and y velocity
  float GravAdd = 20.0f;          // metres per second squared, downwards
  float MaxVel = 100.0f;          // metres per second
  float LinearDrag = 0.0f;        // per second
  float AngularDrag = 0.0f;       // per second
  float Mass = 1.0f;              // kilograms
  float MaxHorVel = 200.0f;       // metres per second
  float MaxVerVel = 200.0f;       // metres per second
  float MaxClimbVel = 10.0f;      // metres per second, upwards
  float MaxForwardSpeed = 50.0f;  // metres per second, upper bound of z velocity
  float MinForwardSpeed = 50.0f;  // metres per second, lower bound of z velocity

  void OnCreate() override;
  void OnPhysicsStep() override;
  void SetAllMaxVels(float allMax);

 private:
  engine::Ref<engine::RigidBody> m_body;
};

class RBInterfaceParent : public engine::Script {
 public:
  float HorizontalDrag = 0.1f;  // per second
  float GravAdd = 20.0f;        // metres per second squared
  float MaxVel = 100.0f;        // metres per second
  float LinearDrag = 0.0f;      // per second
  float AngularDrag = 0.0f;     // per second
  float Mass = 1.0f;            // kilograms
  float MaxHorVel = 200.0f;     // metres per second
  float MaxVerVel = 200.0f;     // metres per second
  float MaxClimbVel = 100.0f;   // metres per second
  std::vector<engine::Ref<RBInterface>> RBInterfaceList;

  void OnCreate() override;
  void OnPhysicsStep() override;
  // Collects the governors of its object and descendants again.
  void Reset() override;
};
