/*
 * Hands the record on to the ridged filter when its type is Ridgid and to the simple one
 * otherwise.
 */
#include "game/terrain/noise_filter_factory.h"

#include "game/terrain/ridgid_noise.h"
#include "game/terrain/simple_noise.h"

std::unique_ptr<INoiseFilter> NoiseFilterFactory::CreateNoiseFilter(std::shared_ptr<const NoiseSettings> settings) {
  if (settings && settings->filterType == NoiseSettings::FilterType::Ridgid)
    return std::make_unique<RidgidNoise>(std::move(settings));
  // A null record also lands here and gets the default settings.
  return std::make_unique<SimpleNoise>(std::move(settings));
}
