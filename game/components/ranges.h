#pragma once
// Range types of the gameplay components. FloatRange and IntRange are shared, mutable ranges
// (referenced from several components); the framework's Interval, Range, RandomFloat, RandomInt and
// RandomVector3 are plain values. Their inclusive and exclusive ends differ on purpose:
//   FloatRange::Random, Interval::GetRandom, RandomFloat    both ends included
//   IntRange::Random                                        both ends included
//   Range::GetRandom, RandomInt                             Max excluded
#include "engine/core/vector3.h"

class FloatRange {
 public:
  float min = 0.0f;
  float max = 0.0f;

  FloatRange() = default;
  FloatRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}

  float Clamp(float value) const;
  // min + (max - min) * value, with value clamped to [0, 1].
  float Lerp(float value) const;
  // Where value lies between min and max, clamped to [0, 1]; 0 for an empty range.
  float GetRatio(float value) const;
  // A vector longer than max is shortened to max, one shorter than min lengthened to min.
  engine::Vector3 ClampVelocity(const engine::Vector3& vector) const;
  float Delta() const { return max - min; }
  float Random() const;

  static FloatRange CrossLerp(const FloatRange& range1, const FloatRange& range2, float value);
  friend FloatRange operator+(const FloatRange& lhs, const FloatRange& rhs) {
    return {lhs.min + rhs.min, lhs.max + rhs.max};
  }
};

class IntRange {
 public:
  int min = 0;
  int max = 0;

  IntRange() = default;
  IntRange(int minValue, int maxValue) : min(minValue), max(maxValue) {}

  int Clamp(int value) const { return value <= min ? min : (value < max ? value : max); }
  int Delta() const { return max - min; }
  // Both ends included.
  int Random() const;
};

namespace Zestkit::Data {

struct Interval {
  float Min = 0.0f;
  float Max = 0.0f;

  Interval() = default;
  Interval(float min, float max) : Min(min), Max(max) {}
  bool Contains(float value) const { return Min <= value && value <= Max; }
  float GetRandom() const;
  float GetLocked(float value) const;
};

struct Range {
  int Min = 0;
  int Max = 0;

  Range() = default;
  Range(int min, int max) : Min(min), Max(max) {}
  bool Contains(int value) const { return Min <= value && value <= Max; }
  // Max excluded.
  int GetRandom() const;
  float GetLocked(float value) const;
};

struct RandomFloat {
  float Base = 0.0f;
  Interval Mod;

  RandomFloat() = default;
  RandomFloat(float base, float mod) : Base(base), Mod(-mod, mod) {}
  RandomFloat(float base, Interval mod) : Base(base), Mod(mod) {}
  float GetRandom() const { return Base + Mod.GetRandom(); }
};

struct RandomInt {
  int Base = 0;
  Range Mod;

  RandomInt() = default;
  RandomInt(int base, int mod) : Base(base), Mod(-mod, mod) {}
  RandomInt(int base, Range mod) : Base(base), Mod(mod) {}
  int GetRandom() const { return Base + Mod.GetRandom(); }
};

struct RandomVector3 {
  RandomFloat X, Y, Z;
  engine::Vector3 GetRandom() const;
};

}  // namespace Zestkit::Data
