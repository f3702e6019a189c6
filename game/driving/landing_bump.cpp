/*
 * Turns landings into a short vertical camera dip. The physics step times the flight, remembers
 * the fall speed and kicks the spring at touchdown; the frame step advances that spring and writes
 * its offset to the camera blender. The spring is shared between the two, so several physics steps
 * may pass before a kick shows.
 */
#include "game/driving/landing_bump.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_blender.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/vehicle/wheel.h"

namespace {
constexpr float kMaxSubstep = 1.0f / 120.0f;  // seconds: keeps the stiff spring stable on long frames
constexpr float kRestOffset = 0.002f;         // metres
constexpr float kRestSpeed = 0.02f;           // metres per second
}  // namespace

void LandingDip::Kick(float fallSpeed) {
  if (!std::isfinite(fallSpeed) || fallSpeed <= 0.0f) return;
  // A fall of 5 m/s kicks by 4.5 m/s; one of 10 m/s would give 9 and is cut to 8. The next line
  // caps the sum, so landings in quick succession cannot stack beyond one hardest kick.
  m_velocity -= std::min(fallSpeed * kKickPerSpeed, kMaxKick);
  m_velocity = std::max(m_velocity, -kMaxKick);
}

void LandingDip::Step(float dt) {
  if (atRest() || !(dt > 0.0f)) return;
  const float omega = 6.2831853f * kFrequency;
  // Frames longer than the counted maximum would only replay the same settling.
  float left = std::min(dt, engine::Time::maximumDeltaTime);
  while (left > 0.0f) {
    const float h = std::min(left, kMaxSubstep);
    left -= h;
    // Spring pull plus damping. The velocity is updated first and the offset then uses the new
    // velocity, which keeps the oscillation from gaining energy at this step size.
    const float accel = -omega * omega * m_offset - 2.0f * kDampingRatio * omega * m_velocity;
    m_velocity += accel * h;
    m_offset += m_velocity * h;
  }
  // Snaps to exact zero, because atRest() and Apply() compare with 0 and a decaying spring would
  // hardly get there by itself.
  if (std::fabs(m_offset) < kRestOffset && std::fabs(m_velocity) < kRestSpeed) Clear();
}

void LandingBump::OnPhysicsStep() {
  bool grounded = false;
  for (const auto& w : wheels)
    if (const engine::Wheel* wheel = w.get(); wheel && wheel->isGrounded()) grounded = true;
  if (!grounded) {
    m_airTime += engine::Time::fixedDeltaTime;
    // Sampled only in the air, so touchdown uses the speed from before the wheels met the ground.
    if (const engine::RigidBody* rb = body.get()) m_fallSpeed = std::max(0.0f, -rb->velocity().y);
  } else if (!m_wasGrounded) {
    // Touchdown: only a real flight that comes down fast enough is felt in the view.
    if (m_airTime >= kMinAirTime && m_fallSpeed >= kMinFallSpeed) {
      m_dip.Kick(m_fallSpeed);
      ++m_landings;
    }
    m_airTime = 0.0f;
    m_fallSpeed = 0.0f;
  }
  m_wasGrounded = grounded;
}

void LandingBump::OnFrame() {
  m_dip.Step(engine::Time::deltaTime);
  Apply(m_dip.offset());
}

void LandingBump::OnDisabled() {
  m_dip.Clear();
  Apply(0.0f);
  m_airTime = 0.0f;
  // Counts as grounded, so being enabled again on the ground is not taken for a landing.
  m_wasGrounded = true;
}

void LandingBump::Apply(float offset) {
  // One zero is written to end a dip; after that the blender's offset is left alone until the next
  // one.
  if (offset == 0.0f && !m_applied) return;
  if (!m_blender) m_blender = FindFirst<engine::CameraBlender>();
  engine::CameraBlender* blender = m_blender.get();
  if (!blender) return;
  blender->offset = {0.0f, offset, 0.0f};
  m_applied = offset != 0.0f;
}
