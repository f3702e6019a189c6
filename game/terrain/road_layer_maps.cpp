/*
 * Stamps paint points into float grids, once for the road's height and once as a road mask. Both
 * constructors hand the region, settings and path to LayerMap and then size the brushes. The
 * height layer works in place on a grid shared with the caller, while the mask layer makes a new
 * grid on each call.
 */
#include <string>

#include "engine/core/log.h"
#include "game/terrain/road_layer_map.h"
#include "game/terrain/road_mask_layer_map.h"

namespace Quorvel::Crestrun {

RoadLayerMap::RoadLayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const RoadSettings> settings,
                           std::shared_ptr<const engine::VertexPath> graph, std::shared_ptr<FloatGrid> existingMap)
    : LayerMap(regionSize, mapSize, settings, nullptr, std::move(graph), std::move(existingMap)) {
  // The initialiser list copies settings but moves graph and existingMap, so settings can still be
  // used here and the other two must not be.
  SetBrushSizes(settings.get());
}

std::shared_ptr<FloatGrid> RoadLayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                     const LayerMapSettings& settings,
                                                     const std::shared_ptr<engine::Material>&) {
  // Even without a grid the caller gets a map of the requested size, not a null pointer.
  if (!m_existingMap) {
    engine::Log::Error("RoadLayerMap: no height grid to paint onto");
    return std::make_shared<FloatGrid>(mapSize, mapSize);
  }
  // A larger grid passes, such as 257 x 257 height samples for a map of 256.
  if (m_existingMap->rows() < mapSize || m_existingMap->cols() < mapSize) {
    engine::Log::Error("RoadLayerMap: the height grid is " + std::to_string(m_existingMap->rows()) + " x " +
                       std::to_string(m_existingMap->cols()) + ", smaller than the map size " +
                       std::to_string(mapSize) + "; left unchanged");
    return m_existingMap;
  }
  const RoadSettings* road = AsRoadSettings(settings, "RoadLayerMap");
  if (!road) return m_existingMap;
  FloatGrid& grid = *m_existingMap;
  StampAll(grid, points, road->falloffCurve,
           [](float& cell, float w, const PaintPoint& p) { cell = Lerp(p.normalizedHeight, cell, w); });
  return m_existingMap;
}

RoadMaskLayerMap::RoadMaskLayerMap(engine::Vector3 regionSize, int mapSize,
                                   std::shared_ptr<const RoadSettings> settings,
                                   std::shared_ptr<const engine::VertexPath> graph)
    : LayerMap(regionSize, mapSize, settings, nullptr, std::move(graph), nullptr) {
  SetBrushSizes(settings.get());
}

std::shared_ptr<FloatGrid> RoadMaskLayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                         const LayerMapSettings& settings,
                                                         const std::shared_ptr<engine::Material>&) {
  auto grid = std::make_shared<FloatGrid>(mapSize, mapSize);
  // AsRoadSettings yields null when it cannot supply road settings; the mask then stays all zero.
  if (const RoadSettings* road = AsRoadSettings(settings, "RoadMaskLayerMap"))
    PaintMask(*grid, points, road->falloffCurve, false);
  return grid;
}

}  // namespace Quorvel::Crestrun
