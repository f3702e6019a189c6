/*
 * Draws from, clamps to and interpolates over numeric ranges, using the engine's random source and
 * math helpers. Bounds are neither sorted nor checked here, so min is expected not to exceed max.
 */
#include "game/components/ranges.h"

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace math = engine::math;
using engine::Random;
using engine::Vector3;

float FloatRange::Clamp(float value) const {
  if (value <= min) return min;
  if (value >= max) return max;
  return value;
}

float FloatRange::Lerp(float value) const { return min + (max - min) * math::Clamp01(value); }

float FloatRange::GetRatio(float value) const {
  if (max == min) return 0.0f;
  return math::Clamp01((value - min) / (max - min));
}

// For a range of 2 to 5, a vector of length 8 is cut to 5 and one of length 1 is stretched to 2,
// with direction kept.
Vector3 FloatRange::ClampVelocity(const Vector3& vector) const {
  const float length = vector.magnitude();
  if (length > max) return vector.normalized() * max;
  if (length < min) {
    if (length <= 0.0f) return vector;  // no direction to lengthen along
    return vector.normalized() * min;
  }
  return vector;
}

float FloatRange::Random() const { return engine::Random::Range(min, max); }

// Blends the bounds separately: halfway between 0 to 2 and 4 to 10 lies 2 to 6.
FloatRange FloatRange::CrossLerp(const FloatRange& range1, const FloatRange& range2, float value) {
  return {math::Lerp(range1.min, range2.min, value), math::Lerp(range1.max, range2.max, value)};
}

// The engine's draw excludes its upper end, hence the + 1: a range of 1 to 3 gives 1, 2 or 3.
int IntRange::Random() const { return engine::Random::Range(min, max + 1); }

namespace Zestkit::Data {

float Interval::GetRandom() const { return Random::Range(Min, Max); }
float Interval::GetLocked(float value) const { return math::Clamp(value, Min, Max); }

int Range::GetRandom() const { return Random::Range(Min, Max); }
float Range::GetLocked(float value) const {
  return math::Clamp(value, static_cast<float>(Min), static_cast<float>(Max));
}

Vector3 RandomVector3::GetRandom() const {
  // Drawn in x, y, z order so a seeded run is reproducible.
  const float x = X.GetRandom();
  const float y = Y.GetRandom();
  const float z = Z.GetRandom();
  return {x, y, z};
}

}  // namespace Zestkit::Data
