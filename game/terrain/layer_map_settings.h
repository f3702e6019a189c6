#pragma once
// Paint settings of the layer maps: the base record and the road brush record.
#include <memory>

#include "engine/core/animation_curve.h"

namespace engine {
class Texture2D;
}

namespace Quorvel::Crestrun {

struct LayerMapSettings {
  virtual ~LayerMapSettings() = default;
  int pathResolution = 0;  // paint points taken over the whole path
};

struct RoadSettings : LayerMapSettings {
  // Evaluated at 1 − distance / radius (1 at a stamp's centre, 0 at its rim): the weight with
  // which a cell keeps its old value.
  engine::AnimationCurve falloffCurve;
  float roadWidthMin = 0.0f;  // 0 … 1, road width at anchor scale 1 as a fraction of the map's side
  float roadWidthMax = 0.0f;  // 0 … 1, kept for the authoring tools; no painting reads it
};

// A noise texture for the road; authored, read by nothing yet.
struct RoadNoiseSettings {
  std::shared_ptr<engine::Texture2D> texture;
};

}  // namespace Quorvel::Crestrun
