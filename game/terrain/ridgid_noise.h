#pragma once
// RidgidNoise: ridged multifractal simplex noise; each step's ridge value weights the next step,
// so a low ridge damps every finer step after it.
#include <memory>

#include "game/terrain/noise.h"
#include "game/terrain/noise_filter.h"
#include "game/terrain/noise_settings.h"

class RidgidNoise : public INoiseFilter {
 public:
  explicit RidgidNoise(std::shared_ptr<const NoiseSettings> settings);
  float Evaluate(const engine::Vector3& point) const override;

 private:
  std::shared_ptr<Noise> _noise;
  std::shared_ptr<const NoiseSettings> _settings;
};
