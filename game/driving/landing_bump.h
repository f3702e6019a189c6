#pragma once
// LandingBump: when the car comes down after real air time, the view dips with the impact and
// springs back, as if the camera rode on a soft mount. The dip grows with the speed of the fall
// and is gone in about half a second; ordinary bumps and small hops do nothing.
//
// It sits on the car and moves the scene's CameraBlender through its offset, so it works for
// whichever follow camera is live and leaves the virtual cameras' own damping alone.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class RigidBody;
class Wheel;
class CameraBlender;
}  // namespace engine

// The dip itself: a damped spring in metres (negative is down) that a landing kicks downwards.
class LandingDip {
 public:
  static constexpr float kFrequency = 2.2f;      // oscillations per second of the mount
  static constexpr float kDampingRatio = 0.55f;  // below 1: one soft overshoot, then rest
  static constexpr float kKickPerSpeed = 0.9f;   // (m/s of dip) per (m/s of fall)
  static constexpr float kMaxKick = 8.0f;        // m/s: the hardest landing dips about 0.4 m

  // Starts (or adds to) a dip for a landing at `fallSpeed` metres per second downwards.
  void Kick(float fallSpeed);
  // Advances the spring by dt seconds.
  void Step(float dt);
  void Clear() { m_offset = m_velocity = 0.0f; }
  float offset() const { return m_offset; }
  bool atRest() const { return m_offset == 0.0f && m_velocity == 0.0f; }

 private:
  float m_offset = 0.0f;    // metres
  float m_velocity = 0.0f;  // metres per second
};

class LandingBump : public engine::Script {
 public:
  static constexpr float kMinAirTime = 0.3f;    // seconds with every wheel off the ground
  static constexpr float kMinFallSpeed = 2.0f;  // metres per second downwards at touchdown

  // --- authored ---
  std::vector<engine::Ref<engine::Wheel>> wheels;
  engine::Ref<engine::RigidBody> body;

  const LandingDip& dip() const { return m_dip; }
  int landings() const { return m_landings; }  // dips started so far

  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void Apply(float offset);

  LandingDip m_dip;
  engine::Ref<engine::CameraBlender> m_blender;
  float m_airTime = 0.0f;    // seconds
  float m_fallSpeed = 0.0f;  // metres per second downwards, last seen in the air
  bool m_wasGrounded = true;
  bool m_applied = false;  // the blender carries an offset of ours
  int m_landings = 0;
};
