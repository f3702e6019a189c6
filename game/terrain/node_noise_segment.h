#pragma once
// NodeNoiseSegment: marks the stretch from its node to the next one as rough; the road-noise
// layer paints this stretch with the record's noise.
#include <memory>

#include "engine/runtime/component.h"
#include "game/terrain/noise_settings.h"

class NodeNoiseSegment : public engine::Script {
 public:
  bool executeAlways() const override { return true; }

  std::shared_ptr<NoiseSettings> noiseSettings = std::make_shared<NoiseSettings>();
};
