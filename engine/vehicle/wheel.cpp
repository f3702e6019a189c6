/*
 * Maps tyre slip to grip and keeps the state of the last physics step, written through SetState,
 * from which contact, spin rate and world pose are read.
 */
#include "engine/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/scene_object.h"

namespace engine {

float TyreFrictionCurve::Evaluate(float slip) const {
  slip = std::fabs(slip);
  // The floor avoids 0/0 when extremumSlip and slip are both zero.
  float peakSlip = std::max(extremumSlip, 1e-4f);
  if (slip <= peakSlip) return extremumValue * slip / peakSlip;
  if (slip >= asymptoteSlip || asymptoteSlip <= peakSlip) return asymptoteValue;
  float t = (slip - peakSlip) / (asymptoteSlip - peakSlip);
  // With the default curve, slip 0.6 gives t = 0.5 and grip 0.9.
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

bool Wheel::GetGroundHit(WheelContact& hit) const {
  if (!m_grounded) return false;
  hit = m_hit;
  return true;
}

float Wheel::rpm() const { return m_spin * 60.0f / (2.0f * 3.14159265f); }

void Wheel::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Vector3 up = m_carRotation * Vector3::up();
  position = transform()->position() - up * std::max(suspensionDistance - m_travel, 0.0f);
  // Applied right to left: spin about the wheel's x axis, the car's attitude, then steer about the
  // car's up.
  rotation = Quaternion::AngleAxis(steerAngle, up) * m_carRotation * Quaternion::Euler(m_spinAngle, 0, 0);
}

void Wheel::SetState(bool grounded, const WheelContact& hit, float travel, float spin, float spinAngle,
                     const Quaternion& carRotation) {
  m_carRotation = carRotation;
  m_grounded = grounded;
  m_hit = hit;
  m_travel = travel;
  m_spin = spin;
  m_spinAngle = spinAngle;
  // Must follow the assignments above, because GetWorldPose reads them.
  if (Transform* model = wheelModel.get()) {
    Vector3 p;
    Quaternion r;
    GetWorldPose(p, r);
    model->SetPositionAndRotation(p, r);
  }
}

}  // namespace engine
