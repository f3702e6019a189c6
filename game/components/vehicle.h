#pragma once
// Vehicle: the arcade car. A rolling sphere rigid body carries the physics; the vehicle object
// follows the sphere and is pushed along the facing of a visual model, which tilts to the ground
// normal, leans into turns and smokes while drifting. Input comes from the bound keys or from
// the Control* calls (MobileControls); an uncontrollable car ignores both.
//
// Per frame the requested speed and turn rate are smoothed and turn the car; per physics step
// the two ground probes below the car decide between ground and air pushes, and near the
// ground the sideways velocity is scaled by the drift factor.
#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/input/key_code.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class ParticleSystem;
class RigidBody;
class Trail;
class Transform;
}  // namespace engine

class Vehicle : public engine::Script {
 public:
  bool controllable = true;
  engine::Ref<engine::Transform> vehicleModel;  // its first child is the tilt container
  engine::Ref<engine::RigidBody> sphere;

  engine::KeyCode accelerate = engine::KeyCode::None;
  engine::KeyCode brake = engine::KeyCode::None;
  engine::KeyCode steerLeft = engine::KeyCode::None;
  engine::KeyCode steerRight = engine::KeyCode::None;
  engine::KeyCode jump = engine::KeyCode::None;

  float acceleration = 30.0f;  // requested speed, metres per second per second of push
  float steering = 80.0f;      // turn rate, degrees per second
  float jumpForce = 60.0f;     // impulse is jumpForce × 20, newton-seconds
  float gravity = 10.0f;       // extra downward pull in the air, metres per second squared
  float drift = 1.0f;          // sideways grip: sideways velocity × (drift / 10 + 0.9) per step
  bool jumpAbility = false;
  bool steerInAir = true;
  bool motorcycleTilt = false;
  bool alwaysSmoke = false;

  engine::Ref<engine::Transform> container;
  engine::Vector3 containerBase;  // the container's local position at start
  engine::Ref<engine::Transform> wheelFrontLeft, wheelFrontRight, body;
  engine::Ref<engine::Trail> trailLeft, trailRight;
  engine::Ref<engine::ParticleSystem> smoke;

  float speed = 0.0f, speedTarget = 0.0f;    // requested and smoothed
  float rotate = 0.0f, rotateTarget = 0.0f;  // requested and smoothed, degrees per second
  bool nearGround = false;                   // ground within 2 units below
  bool onGround = false;                     // ground within 1.1 units below

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerBegin(engine::Collider& other) override;

  void ControlAccelerate();
  void ControlBrake();
  void ControlSteer(int direction);  // -1 left, 1 right
  void ControlJump();
  void SetPosition(const engine::Vector3& position, const engine::Quaternion& rotation);

  // Whether the smoke (and the trails) emit in the current state.
  bool smoking() const { return m_smoking; }

 private:
  bool m_smoking = false;
};
