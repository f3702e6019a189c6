/*
 * Advances a damped spring by one time step in closed form, with the caller's velocity as the only
 * state kept between calls; the vector version runs the scalar one on each axis separately.
 */
#include "engine/core/math.h"

namespace engine {

float math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                       float maxSpeed) {
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x without calling the exponential: at x = 1 it is 1 / 2.715, about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // A clamped gap pulls the goal closer to current, so the overshoot test below must compare with
  // originalTo instead.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

}  // namespace engine

#include "engine/core/vector3.h"

namespace engine {

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime) {
  return {math::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          math::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          math::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace engine
