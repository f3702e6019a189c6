#pragma once
// RoadNoiseLayerMap: each marked stretch's own noise, masked by a road-shaped brush so it lies on
// that stretch's road only. Cells keep the largest value any stretch gave them, so the layer is
// never negative.
#include "game/terrain/layer_map.h"

class INoiseFilter;
class NodeNoiseSegment;

namespace Quorvel::Crestrun {

class RoadNoiseLayerMap : public LayerMap {
 public:
  RoadNoiseLayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const RoadSettings> settings,
                    std::shared_ptr<const engine::VertexPath> graph);

  using LayerMap::CreatePaintPoints;
  using LayerMap::GenerateMap;
  // Entry i of noiseSegments belongs to the stretch nodeIndices[i].
  std::shared_ptr<FloatGrid> GenerateMap(const std::vector<int>& nodeIndices,
                                         const std::vector<engine::Ref<PathNode>>& pathNodes,
                                         const std::vector<engine::Ref<NodeNoiseSegment>>& noiseSegments);
  // One stretch, twice as dense as the road mask samples it.
  std::vector<PaintPoint> CreatePaintPoints(const engine::VertexPath& path, int nodeIndex,
                                            const std::vector<engine::Ref<PathNode>>& pathNodes) const;

 private:
  std::shared_ptr<FloatGrid> GenerateMask(int mapSize, const std::vector<PaintPoint>& points,
                                          const LayerMapSettings& layerSettings) const;
  std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points, const INoiseFilter& noise,
                                         const FloatGrid& mask);
};

}  // namespace Quorvel::Crestrun
