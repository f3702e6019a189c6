#pragma once
// RoadMaskLayerMap: marks where the road is, 1 on the road fading to 0 by the falloff curve.
#include "game/terrain/layer_map.h"

namespace Quorvel::Crestrun {

class RoadMaskLayerMap : public LayerMap {
 public:
  RoadMaskLayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const RoadSettings> settings,
                   std::shared_ptr<const engine::VertexPath> graph);

  using LayerMap::GenerateMap;
  // A new all-zero grid with every stamp blending 1 over it.
  std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                         const LayerMapSettings& settings,
                                         const std::shared_ptr<engine::Material>& material) override;
};

}  // namespace Quorvel::Crestrun
