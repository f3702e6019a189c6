#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/path/vertex_path.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/noise_filter_factory.h"
#include "game/terrain/road_mask_by_nodes_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"

using engine::Log;

namespace Quorvel::Crestrun {

RoadMaskByNodesLayerMap::RoadMaskByNodesLayerMap(engine::Vector3 regionSize, int mapSize,
                                                 std::shared_ptr<const RoadSettings> settings,
                                                 std::shared_ptr<const engine::VertexPath> graph)
    : LayerMap(regionSize, mapSize, settings, nullptr, std::move(graph), nullptr) {
  SetBrushSizes(settings.get());
}

std::shared_ptr<FloatGrid> RoadMaskByNodesLayerMap::GenerateMap(const std::vector<int>& nodeIndices,
                                                                const std::vector<engine::Ref<PathNode>>& pathNodes) {
  std::vector<PaintPoint> points;
  if (m_graph) points = CreatePaintPoints(*m_graph, nodeIndices, pathNodes);
  else Log::Error("RoadMaskByNodesLayerMap: no path to paint along");
  m_map = m_settings ? GenerateMap(m_mapSize, points, *m_settings, m_rotationMaterial) : std::make_shared<FloatGrid>(m_mapSize, m_mapSize);
  m_texture = GetMapAsTexture();
  return m_map;
}

std::vector<LayerMap::PaintPoint> RoadMaskByNodesLayerMap::CreatePaintPoints(
    const engine::VertexPath& path, const std::vector<int>& nodeIndices,
    const std::vector<engine::Ref<PathNode>>& pathNodes) const {
  std::vector<PaintPoint> points;
  for (int k : nodeIndices) {
    std::vector<PaintPoint> stretch = StretchPoints(path, k, pathNodes, 1);
    points.insert(points.end(), stretch.begin(), stretch.end());
  }
  return points;
}

std::shared_ptr<FloatGrid> RoadMaskByNodesLayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                                const LayerMapSettings& settings,
                                                 const std::shared_ptr<engine::Material>&) {
  auto grid = std::make_shared<FloatGrid>(mapSize, mapSize);
  if (const RoadSettings* road = AsRoadSettings(settings, "RoadMaskByNodesLayerMap"))
    PaintMask(*grid, points, road->falloffCurve, false);
  return grid;
}

RoadNoiseLayerMap::RoadNoiseLayerMap(engine::Vector3 regionSize, int mapSize,
                                     std::shared_ptr<const RoadSettings> settings,
                                     std::shared_ptr<const engine::VertexPath> graph)
    : LayerMap(regionSize, mapSize, settings, nullptr, std::move(graph), nullptr) {
  SetBrushSizes(settings.get());
}

std::vector<LayerMap::PaintPoint> RoadNoiseLayerMap::CreatePaintPoints(
    const engine::VertexPath& path, int nodeIndex, const std::vector<engine::Ref<PathNode>>& pathNodes) const {
  return StretchPoints(path, nodeIndex, pathNodes, 2);
}

std::shared_ptr<FloatGrid> RoadNoiseLayerMap::GenerateMap(
    const std::vector<int>& nodeIndices, const std::vector<engine::Ref<PathNode>>& pathNodes,
    const std::vector<engine::Ref<NodeNoiseSegment>>& noiseSegments) {
  m_map = std::make_shared<FloatGrid>(m_mapSize, m_mapSize);
  if (noiseSegments.size() != nodeIndices.size())
    Log::Error("RoadNoiseLayerMap: " + std::to_string(nodeIndices.size()) + " stretches but " +
               std::to_string(noiseSegments.size()) + " noise segments; only matching pairs are painted");
  size_t pairs = std::min(nodeIndices.size(), noiseSegments.size());
  for (size_t i = 0; i < pairs && m_graph && m_settings; ++i) {
    NodeNoiseSegment* segment = noiseSegments[i].get();
    if (!segment) {
      Log::Error("RoadNoiseLayerMap: noise segment of stretch " + std::to_string(nodeIndices[i]) + " is gone");
      continue;
    }
    std::vector<PaintPoint> points = CreatePaintPoints(*m_graph, nodeIndices[i], pathNodes);
    std::unique_ptr<INoiseFilter> noise = NoiseFilterFactory::CreateNoiseFilter(segment->noiseSettings);
    std::shared_ptr<FloatGrid> mask = GenerateMask(m_mapSize, points, *m_settings);
    m_map = GenerateMap(m_mapSize, points, *noise, *mask);
  }
  m_texture = GetMapAsTexture();
  return m_map;
}

std::shared_ptr<FloatGrid> RoadNoiseLayerMap::GenerateMask(int mapSize, const std::vector<PaintPoint>& points,
                                                           const LayerMapSettings& layerSettings) const {
  auto mask = std::make_shared<FloatGrid>(mapSize, mapSize);
  if (const RoadSettings* road = AsRoadSettings(layerSettings, "RoadNoiseLayerMap"))
    PaintMask(*mask, points, road->falloffCurve, true);
  return mask;
}

std::shared_ptr<FloatGrid> RoadNoiseLayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                          const INoiseFilter& noise, const FloatGrid& mask) {
  FloatGrid& grid = *m_map;
  for (const PaintPoint& p : points) {
    int cr = 0, cc = 0, r = 0;
    StampFrame(p, cr, cc, r);
    if (r <= 0) continue;
    int rowFrom = std::max(-r, -cr), rowTo = std::min(r - 1, mapSize - 1 - cr);
    int colFrom = std::max(-r, -cc), colTo = std::min(r - 1, mapSize - 1 - cc);
    for (int dr = rowFrom; dr <= rowTo; ++dr) {
      for (int dc = colFrom; dc <= colTo; ++dc) {
        int row = cr + dr, col = cc + dc;
        // Cell units: frequencies in the noise record are per cell.
        float v = mask(row, col) *
                  noise.Evaluate(engine::Vector3(static_cast<float>(row), 0.0f, static_cast<float>(col)));
        grid(row, col) = std::max(v, grid(row, col));
      }
    }
  }
  return m_map;
}

}  // namespace Quorvel::Crestrun
