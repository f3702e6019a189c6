#pragma once
// NoiseFilterFactory: turns a noise record into its filter. Each call makes a new filter with its
// own noise source.
#include <memory>

#include "engine/runtime/component.h"
#include "game/terrain/noise_filter.h"
#include "game/terrain/noise_settings.h"

class NoiseFilterFactory : public engine::Script {
 public:
  static std::unique_ptr<INoiseFilter> CreateNoiseFilter(std::shared_ptr<const NoiseSettings> settings);
};
