#pragma once
// Random: the runtime's global pseudo-random source (xorshift128). Range(float a, float b)
// includes both ends; Range(int a, int b) excludes b; value lies in [0, 1]. Tests seed it with
// InitState so every draw is reproducible.
#include <cstdint>

#include "engine/core/quaternion.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0, s1, s2, s3;
  };

  static void InitState(int seed);
  static State state();
  static void setState(const State& s);

  static float value();
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  static Vector3 PointInSphere();
  static Vector3 PointOnSphere();
  static Vector2 insideUnitCircle();
  static Quaternion rotation();

  // Raw 32 bits; the basis of every other draw.
  static uint32_t NextUInt();
};

}  // namespace engine
