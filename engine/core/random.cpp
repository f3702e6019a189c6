/*
 * Draws numbers, points and rotations from one global four-word state. NextUInt advances that
 * state; value() scales its output to a float, and the float Range and the shape helpers build on
 * value(). The draws share one sequence, so adding or removing a call shifts the results that
 * follow.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {
Random::State g_state = {123456789u, 362436069u, 521288629u, 88675123u};
}

void Random::InitState(int seed) {
  // Spread the seed over the four words with the usual multiplier chain so nearby seeds differ.
  uint32_t s = static_cast<uint32_t>(seed);
  // Seed 0 gives s0 = 0 and s1 = 1, so the state is not all zero, which would make every later
  // draw 0.
  g_state.s0 = s;
  g_state.s1 = g_state.s0 * 1812433253u + 1u;
  g_state.s2 = g_state.s1 * 1812433253u + 1u;
  g_state.s3 = g_state.s2 * 1812433253u + 1u;
  if ((g_state.s0 | g_state.s1 | g_state.s2 | g_state.s3) == 0) g_state.s3 = 1u;
}

Random::State Random::state() { return g_state; }
void Random::setState(const State& s) { g_state = s; }

uint32_t Random::NextUInt() {
  // The oldest word is mixed into t before the other three move down, because the first move
  // overwrites it.
  uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
  g_state.s0 = g_state.s1;
  g_state.s1 = g_state.s2;
  g_state.s2 = g_state.s3;
  g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ (t ^ (t >> 8));
  return g_state.s3;
}

float Random::value() {
  // 23 random bits mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b) {
  // An empty or reversed range returns a without a draw, so the sequence does not advance.
  if (b <= a) return a;
  // The 64-bit subtraction keeps wide ranges from overflowing int. Range(-2, 3) has a span of 5
  // and yields -2 to 2.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(NextUInt() % span));
}

Vector3 Random::PointOnSphere() {
  // A uniform height with a uniform angle spreads points evenly over the sphere's area.
  float z = Range(-1.0f, 1.0f);
  float t = Range(0.0f, 2.0f * math::PI);
  // Max keeps rounding from passing a negative number to sqrt at the poles.
  float r = std::sqrt(math::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(t), r * std::sin(t), z};
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre.
Vector3 Random::PointInSphere() { return PointOnSphere() * std::cbrt(value()); }

Vector2 Random::insideUnitCircle() {
  float t = Range(0.0f, 2.0f * math::PI);
  // Area grows with the square of the radius: a draw of 0.25 gives r = 0.5, which encloses a
  // quarter of the disc.
  float r = std::sqrt(value());
  return {r * std::cos(t), r * std::sin(t)};
}

Quaternion Random::rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

}  // namespace engine
