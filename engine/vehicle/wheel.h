#pragma once
// Wheel: one wheel of a VehicleController, modelled as a ray-cast suspension. The wheel's
// transform is the suspension's upper mount; the wheel hangs below it along the car's down axis,
// at most suspensionDistance away. Each physics step the controller casts a ray from the mount,
// and where it meets the ground the wheel pushes the car up with its spring and damper and
// transmits tyre forces (see vehicle_controller.h for the model). Being a ray, a wheel is not a
// collider: it neither enters triggers nor receives contact callbacks; the car's body does.
#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {

class Collider;
class Transform;

// Suspension spring. The spring is preloaded so that a car resting on flat ground sits at
// targetPosition whatever its stiffness; stiffness decides how far loads move it from there.
struct SpringSettings {
  float spring = 35000.0f;      // newtons per metre
  float damper = 4500.0f;       // newton-seconds per metre
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

// Tyre grip in one direction. stiffness scales the grip the tyre can transmit (1 = the road's
// full friction); the slip values shape how the grip builds up with slip speed.
struct TyreFrictionCurve {
  float stiffness = 1.0f;       // multiplier, >= 0
  float extremumSlip = 0.4f;    // metres per second of slip at which grip peaks
  float extremumValue = 1.0f;   // grip (fraction of the normal load) at the peak
  float asymptoteSlip = 0.8f;   // metres per second beyond which grip stays at the asymptote
  float asymptoteValue = 0.8f;  // grip while sliding
  // Grip fraction at a slip speed (metres per second), before stiffness.
  float Evaluate(float slip) const;
};

struct WheelContact {
  Vector3 point;   // world contact point, metres
  Vector3 normal;  // ground normal
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0;         // suspension force, newtons
  float forwardSlip = 0;   // metres per second
  float sidewaysSlip = 0;  // metres per second
  Collider* collider = nullptr;
};

class Wheel : public Script {
 public:
  bool executeAlways() const override { return true; }

  float radius = 0.35f;             // metres
  float mass = 20.0f;               // kilograms, for the wheel's spin
  float suspensionDistance = 0.3f;  // metres of travel
  float wheelDampingRate = 0.25f;   // newton-metres per radian per second of spin
  SpringSettings suspensionSpring;
  TyreFrictionCurve forwardFriction;
  TyreFrictionCurve sidewaysFriction{1.0f, 0.3f, 1.0f, 0.6f, 0.85f};

  // Written by the vehicle controller each step.
  float motorTorque = 0.0f;  // newton-metres, positive drives forward
  float brakeTorque = 0.0f;  // newton-metres, >= 0
  float steerAngle = 0.0f;   // degrees about the car's up axis, positive to the right

  // Optional visual wheel that follows the wheel's pose.
  Ref<Transform> wheelModel;

  // State from the last physics step.
  bool isGrounded() const { return m_grounded; }
  bool GetGroundHit(WheelContact& hit) const;
  float rpm() const;                                // revolutions per minute
  float angularVelocity() const { return m_spin; }  // radians per second
  float compression() const { return m_travel; }    // metres from full extension
  // World pose of the wheel centre and its rotation (steer and spin included).
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;

  // Internal: set by the vehicle controller.
  void SetState(bool grounded, const WheelContact& hit, float travel, float spin, float spinAngle,
                const Quaternion& carRotation);

 private:
  bool m_grounded = false;
  WheelContact m_hit;
  float m_travel = 0.0f;
  float m_spin = 0.0f;
  float m_spinAngle = 0.0f;  // degrees
  Quaternion m_carRotation;
};

}  // namespace engine
