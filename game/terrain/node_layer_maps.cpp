/*
 * Paints two road layers, a mask and a noise layer, along chosen stretches of a path. Both turn
 * node indices into paint points through StretchPoints, then fill square FloatGrids. The mask
 * layer gathers the points of its stretches into one list and paints them in one pass. The noise
 * layer takes one stretch at a time, because each has its own noise record, and builds a filter
 * and a mask for it. Its results accumulate in m_map, which therefore starts as a new grid. Both
 * call MapReplaced once m_map is final.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/terrain/parallel_rows.h"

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
  // settings is copied into the base, not moved as graph is, so the pointer can still be read
  // here.
  SetBrushSizes(settings.get());
}

std::shared_ptr<FloatGrid> RoadMaskByNodesLayerMap::GenerateMap(const std::vector<int>& nodeIndices,
                                                                const std::vector<engine::Ref<PathNode>>& pathNodes) {
  std::vector<PaintPoint> points;
  if (m_graph)
    points = CreatePaintPoints(*m_graph, nodeIndices, pathNodes);
  else
    Log::Error("RoadMaskByNodesLayerMap: no path to paint along");
  // Without settings the result is an unpainted grid of the same size, so m_map is replaced and
  // non-null either way.
  m_map = m_settings ? GenerateMap(m_mapSize, points, *m_settings, m_rotationMaterial)
                     : std::make_shared<FloatGrid>(m_mapSize, m_mapSize);
  MapReplaced();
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
  // Pairs go by position: with 5 indices and 3 segments, the first 3 stretches are painted.
  // Without a graph or settings the loop does not run and the map stays at zero.
  size_t pairs = std::min(nodeIndices.size(), noiseSegments.size());
  for (size_t i = 0; i < pairs && m_graph && m_settings; ++i) {
    NodeNoiseSegment* segment = noiseSegments[i].get();
    // A lost segment still uses up its position, so later stretches keep their own noise.
    if (!segment) {
      Log::Error("RoadNoiseLayerMap: noise segment of stretch " + std::to_string(nodeIndices[i]) + " is gone");
      continue;
    }
    std::vector<PaintPoint> points = CreatePaintPoints(*m_graph, nodeIndices[i], pathNodes);
    std::unique_ptr<INoiseFilter> noise = NoiseFilterFactory::CreateNoiseFilter(segment->noiseSettings);
    // The mask holds this stretch alone; a mask shared by the stretches would scale this noise by
    // a neighbour's falloff where the two overlap.
    std::shared_ptr<FloatGrid> mask = GenerateMask(m_mapSize, points, *m_settings);
    m_map = GenerateMap(m_mapSize, points, *noise, *mask);
  }
  MapReplaced();
  return m_map;
}

std::shared_ptr<FloatGrid> RoadNoiseLayerMap::GenerateMask(int mapSize, const std::vector<PaintPoint>& points,
                                                           const LayerMapSettings& layerSettings) const {
  auto mask = std::make_shared<FloatGrid>(mapSize, mapSize);
  if (const RoadSettings* road = AsRoadSettings(layerSettings, "RoadNoiseLayerMap"))
    PaintMask(*mask, points, road->falloffCurve, true);
  return mask;
}

// Raises cells of the current m_map instead of filling a new grid, so m_map must exist before the
// call and earlier stretches survive it. The points must be the ones the mask was painted from, or
// spans and mask would cover different cells.
std::shared_ptr<FloatGrid> RoadNoiseLayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                          const INoiseFilter& noise, const FloatGrid& mask) {
  FloatGrid& grid = *m_map;
  // Every stamp of a stretch takes the larger of a cell and mask × noise of that cell, both of
  // which depend on the cell alone; so each cell any stamp covers is visited once, whatever the
  // number of stamps over it. Only cells the stamps cover are changed, as the stamps would.
  const int size = std::min({mapSize, grid.rows(), grid.cols(), mask.rows(), mask.cols()});
  if (size <= 0) return m_map;
  // Covered columns of each row, as [from, to) spans, merged when stamps overlap.
  std::vector<std::vector<std::pair<int, int>>> spans(static_cast<size_t>(size));
  for (const PaintPoint& p : points) {
    int cr = 0, cc = 0, r = 0;
    StampFrame(p, cr, cc, r);
    if (r <= 0) continue;
    // Stamps are half-open squares clipped to the grid: centre row 3 with radius 5 gives rows 0 to
    // 7. A stamp wholly above or below leaves the row loop empty, but one wholly to the side needs
    // the column check, or it would store inverted spans.
    const int rowFrom = std::max(cr - r, 0), rowTo = std::min(cr + r, size);
    const int colFrom = std::max(cc - r, 0), colTo = std::min(cc + r, size);
    if (colFrom >= colTo) continue;
    for (int row = rowFrom; row < rowTo; ++row) spans[static_cast<size_t>(row)].emplace_back(colFrom, colTo);
  }
  // Each band sorts and writes only the lists and cells of its own rows, so no lock is needed. The
  // filter is shared by the bands, so its Evaluate must tolerate concurrent calls.
  ParallelRows(size, [&](int rowBegin, int rowEnd) {
    for (int row = rowBegin; row < rowEnd; ++row) {
      std::vector<std::pair<int, int>>& list = spans[static_cast<size_t>(row)];
      if (list.empty()) continue;
      // The sweep needs spans in ascending order of start: after [2, 6), the span [4, 9) resumes
      // at column 6 and adds only 6 to 8.
      std::sort(list.begin(), list.end());
      const float* maskRow = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(mask.cols());
      float* cells = &grid(row, 0);
      int done = 0;  // columns before this are visited
      for (const auto& [from, to] : list) {
        for (int col = std::max(from, done); col < to; ++col) {
          // Cell units: frequencies in the noise record are per cell. A zero mask gives 0, which
          // never raises a cell that only takes maxima from 0.
          if (!(maskRow[col] != 0.0f)) continue;
          // Row goes in as x and column as z, counted from the grid's corner and not from the
          // stretch, so equal seeded records give the same noise on both sides of a node.
          float v =
              maskRow[col] * noise.Evaluate(engine::Vector3(static_cast<float>(row), 0.0f, static_cast<float>(col)));
          cells[col] = std::max(v, cells[col]);
        }
        // A nested span must not pull the mark back: after [2, 9) and [3, 5) it stays 9, so a
        // following [4, 8) costs no evaluations.
        done = std::max(done, to);
      }
    }
  });
  return m_map;
}

}  // namespace Quorvel::Crestrun
