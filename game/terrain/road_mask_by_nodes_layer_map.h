#pragma once
// RoadMaskByNodesLayerMap: the road mask of chosen stretches only. A stretch is named by the
// index of the node where it begins and runs to the next node.
#include "game/terrain/layer_map.h"

namespace Quorvel::Crestrun {

class RoadMaskByNodesLayerMap : public LayerMap {
 public:
  RoadMaskByNodesLayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const RoadSettings> settings,
                          std::shared_ptr<const engine::VertexPath> graph);

  using LayerMap::CreatePaintPoints;
  using LayerMap::GenerateMap;
  std::shared_ptr<FloatGrid> GenerateMap(const std::vector<int>& nodeIndices,
                                         const std::vector<engine::Ref<PathNode>>& pathNodes);
  // The points of every listed stretch, in list order.
  std::vector<PaintPoint> CreatePaintPoints(const engine::VertexPath& path, const std::vector<int>& nodeIndices,
                                            const std::vector<engine::Ref<PathNode>>& pathNodes) const;
  std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                         const LayerMapSettings& settings,
                                         const std::shared_ptr<engine::Material>& material) override;
};

}  // namespace Quorvel::Crestrun
