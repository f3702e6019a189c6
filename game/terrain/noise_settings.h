#pragma once
// NoiseSettings: the authored record behind one noise filter. Filters keep a shared reference to
// it, so edits of the record show in later evaluations (but never change the seed).
#include "engine/core/vector3.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/record.h"

struct NoiseSettings {
  enum class FilterType { Simple = 0, Ridgid = 1 };
  ENGINE_MEMBER_ENUM_NAMES(FilterType, "Simple", "Ridgid");

  FilterType filterType = FilterType::Simple;
  bool randomSeed = false;  // true: seed the noise source from the clock
  int seed = 0;             // used when randomSeed is false
  float strength = 0.0f;    // 0 … 1, final multiplier
  float baseScale = 0.0f;   // frequency of the first step, per unit of the sampled point
  float scale = 0.0f;       // frequency factor applied after each step
  engine::Vector3 noiseOffset;
  float minValue = 0.0f;     // subtracted from the sum; the result is floored at 0
  float valueOffset = 0.0f;  // −0.5 … 0.5, added after strength
  int stepsCount = 1;
  float persistence = 0.5f;  // 0 … 1, amplitude factor applied after each step
  // Ridged filter only.
  float ridgidSharpness = 0.0f;  // 1 … 6, exponent of each ridge
  float weightMultiplier = 0.0f;

  static void Reflect(engine::RecordFields<NoiseSettings>& f) {
    ENGINE_FIELD(f, filterType);
    ENGINE_FIELD(f, randomSeed);
    ENGINE_FIELD(f, seed);
    ENGINE_FIELD(f, strength).Range(0, 1);
    ENGINE_FIELD(f, baseScale);
    ENGINE_FIELD(f, scale);
    ENGINE_FIELD(f, noiseOffset);
    ENGINE_FIELD(f, minValue);
    ENGINE_FIELD(f, valueOffset).Range(-0.5f, 0.5f);
    ENGINE_FIELD(f, stepsCount);
    ENGINE_FIELD(f, persistence).Range(0, 1);
    ENGINE_FIELD(f, ridgidSharpness).Header("Rigid Noise").Range(1, 6);
    ENGINE_FIELD(f, weightMultiplier).Hint("For Ridgid FilterType");
  }
};
