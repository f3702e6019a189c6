#pragma once
// SimpleNoise: layered simplex noise; each step adds (n + 1) / 2 of a finer, weaker octave.
#include <memory>

#include "game/terrain/noise.h"
#include "game/terrain/noise_filter.h"
#include "game/terrain/noise_settings.h"

class SimpleNoise : public INoiseFilter {
 public:
  explicit SimpleNoise(std::shared_ptr<const NoiseSettings> settings);
  float Evaluate(const engine::Vector3& point) const override;

 private:
  std::shared_ptr<Noise> _noise;
  std::shared_ptr<const NoiseSettings> _settings;
};
