/*
 * Two filters that sum several steps of simplex noise, each step with its own frequency and
 * amplitude, then shape the sum by the record's floor, strength and offset. The noise source is
 * fixed at construction, while the other values are read from the shared record on each
 * evaluation.
 */
#include <algorithm>
#include <cmath>

#include "game/terrain/ridgid_noise.h"
#include "game/terrain/simple_noise.h"

namespace {

std::shared_ptr<Noise> MakeSource(const NoiseSettings& settings) {
  return settings.randomSeed ? std::make_shared<Noise>() : std::make_shared<Noise>(settings.seed);
}

// A filter built without a record behaves as one built from the defaults.
std::shared_ptr<const NoiseSettings> OrDefaults(std::shared_ptr<const NoiseSettings> settings) {
  return settings ? std::move(settings) : std::make_shared<const NoiseSettings>();
}

}  // namespace

SimpleNoise::SimpleNoise(std::shared_ptr<const NoiseSettings> settings) : _settings(OrDefaults(std::move(settings))) {
  _noise = MakeSource(*_settings);
}

float SimpleNoise::Evaluate(const engine::Vector3& point) const {
  const NoiseSettings& s = *_settings;
  float sum = 0.0f;
  float frequency = s.baseScale;
  float amplitude = 1.0f;
  for (int step = 0; step < s.stepsCount; ++step) {
    float v = _noise->Evaluate(point * frequency + s.noiseOffset);
    // Moves noise from about −1 … 1 to 0 … 1 before weighting.
    sum += amplitude * (v + 1.0f) * 0.5f;
    frequency *= s.scale;
    amplitude *= s.persistence;
  }
  // The floor comes before strength and offset: sum 0.7, minValue 0.3, strength 0.5 and offset 0.1
  // give 0.3.
  return std::max(0.0f, sum - s.minValue) * s.strength + s.valueOffset;
}

RidgidNoise::RidgidNoise(std::shared_ptr<const NoiseSettings> settings) : _settings(OrDefaults(std::move(settings))) {
  // _noise is declared before _settings, so an initializer for it would read _settings too early.
  _noise = MakeSource(*_settings);
}

float RidgidNoise::Evaluate(const engine::Vector3& point) const {
  const NoiseSettings& s = *_settings;
  float sum = 0.0f;
  float frequency = s.baseScale;
  float amplitude = 1.0f;
  float weight = 1.0f;
  for (int step = 0; step < s.stepsCount; ++step) {
    float v = 1.0f - std::fabs(_noise->Evaluate(point * frequency + s.noiseOffset));
    v = std::pow(v, s.ridgidSharpness);
    v *= weight;
    // A ridge of 0.4 with multiplier 2 scales the next step by 0.8; multiplier 0 leaves only the
    // first step.
    weight = std::clamp(v * s.weightMultiplier, 0.0f, 1.0f);
    sum += v * amplitude;
    frequency *= s.scale;
    amplitude *= s.persistence;
  }
  return std::max(0.0f, sum - s.minValue) * s.strength + s.valueOffset;
}
