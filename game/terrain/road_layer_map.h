#pragma once
// RoadLayerMap: presses the road's own height into a copy of the terrain heights that the caller
// owns; each stamp blends the path height over what is there by the falloff weight.
#include "game/terrain/layer_map.h"

namespace Quorvel::Crestrun {

class RoadLayerMap : public LayerMap {
 public:
  RoadLayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const RoadSettings> settings,
               std::shared_ptr<const engine::VertexPath> graph, std::shared_ptr<FloatGrid> existingMap);

  using LayerMap::GenerateMap;
  // Paints into existingMap in place and returns it.
  std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                         const LayerMapSettings& settings,
                                         const std::shared_ptr<engine::Material>& material) override;
};

}  // namespace Quorvel::Crestrun
