/*
 * Turns a vertex path into a painted grid. GenerateMap() samples the path into paint points and
 * hands them to the virtual four-argument overload, where a layer does its painting; the base
 * version returns zeros. Painting layers go through StampAll, which takes each stamp's centre and
 * radius from StampFrame and its weights from StampWeights. Brush sizes start at 0 and a zero
 * radius stamps nothing, so SetBrushSizes has to run before any stamping. The preview texture is
 * only marked stale here and built later, except in InvertMap.
 */
#include "game/terrain/layer_map.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/transform.h"
#include "game/terrain/path_node.h"

using engine::Log;
namespace math = engine::math;
using engine::Vector3;

namespace Quorvel::Crestrun {

LayerMap::LayerMap(Vector3 regionSize, int mapSize, std::shared_ptr<const LayerMapSettings> settings,
                   std::shared_ptr<engine::Material> brushRotationMaterial,
                   std::shared_ptr<const engine::VertexPath> graph, std::shared_ptr<FloatGrid> existingMap)
    : m_mapSize(mapSize),
      m_regionSize(regionSize),
      m_settings(std::move(settings)),
      m_rotationMaterial(std::move(brushRotationMaterial)),
      m_graph(std::move(graph)),
      m_existingMap(std::move(existingMap)) {
  if (m_mapSize < 0) {
    Log::Error("LayerMap: map size " + std::to_string(m_mapSize) + " is negative; using 0");
    m_mapSize = 0;
  }
}

LayerMap::~LayerMap() = default;

// Widths are fractions of the map's side: 0.05 on a 512 map is 25.6, so the brush is 26 cells
// across. A null road leaves both sizes as they were.
void LayerMap::SetBrushSizes(const RoadSettings* road) {
  if (!road) return;
  m_brushSize = math::RoundToInt(road->roadWidthMin * static_cast<float>(m_mapSize));
  m_brushSizeMax = math::RoundToInt(road->roadWidthMax * static_cast<float>(m_mapSize));
}

const RoadSettings* LayerMap::AsRoadSettings(const LayerMapSettings& settings, const char* layer) {
  auto* road = dynamic_cast<const RoadSettings*>(&settings);
  if (!road) Log::Error(std::string(layer) + ": the settings are not road settings; nothing painted");
  return road;
}

std::shared_ptr<FloatGrid> LayerMap::GenerateMap() {
  // While this is set, GetMapAsTexture does not start another generation, even if there is no map
  // yet.
  m_generating = true;
  std::vector<PaintPoint> points;
  if (m_graph)
    points = CreatePaintPoints(*m_graph);
  else
    Log::Error("LayerMap: no path to paint along");
  if (m_settings) {
    m_map = GenerateMap(m_mapSize, points, *m_settings, m_rotationMaterial);
  } else {
    Log::Error("LayerMap: no paint settings; the map stays empty");
    m_map = std::make_shared<FloatGrid>(m_mapSize, m_mapSize);
  }
  m_generating = false;
  MapReplaced();
  return m_map;
}

std::shared_ptr<FloatGrid> LayerMap::GenerateMap(int mapSize, const std::vector<PaintPoint>&, const LayerMapSettings&,
                                                 const std::shared_ptr<engine::Material>&) {
  return std::make_shared<FloatGrid>(mapSize, mapSize);
}

// The comparisons are written so that a NaN side fails too. PaintPointAt divides by all three
// sides and relies on this test having passed.
bool LayerMap::RegionUsable() const {
  if (m_regionSize.x > 0.0f && m_regionSize.y > 0.0f && m_regionSize.z > 0.0f) return true;
  Log::Error("LayerMap: region size must be positive on every axis; no paint points");
  return false;
}

// z comes first because rows follow world z. In a region of (200, 50, 400), the point (50, 60,
// 300) becomes position (0.75, 0.25) with height 1.2; only the position is clamped.
LayerMap::PaintPoint LayerMap::PaintPointAt(const engine::VertexPath& path, float t) const {
  Vector3 p = path.GetPointAtTime(t, engine::EndOfPathInstruction::Loop);
  float s = path.GetScaleAtTime(t, engine::EndOfPathInstruction::Loop);
  engine::Vector2 position(math::Clamp01(p.z / m_regionSize.z), math::Clamp01(p.x / m_regionSize.x));
  return PaintPoint(position, p.y / m_regionSize.y, s);
}

std::vector<LayerMap::PaintPoint> LayerMap::CreatePaintPoints(const engine::VertexPath& path) {
  std::vector<PaintPoint> points;
  int n = m_settings ? m_settings->pathResolution : 0;
  if (n <= 0 || !RegionUsable()) return points;
  points.reserve(static_cast<size_t>(n));
  // Time 1 is left out: a resolution of 4 samples 0, 0.25, 0.5 and 0.75.
  for (int i = 0; i < n; ++i) points.push_back(PaintPointAt(path, static_cast<float>(i) / static_cast<float>(n)));
  return points;
}

std::vector<LayerMap::PaintPoint> LayerMap::StretchPoints(const engine::VertexPath& path, int nodeIndex,
                                                          const std::vector<engine::Ref<PathNode>>& pathNodes,
                                                          int density) const {
  std::vector<PaintPoint> points;
  // The last node starts no stretch, so its index quietly gives no points.
  if (nodeIndex < 0 || nodeIndex + 1 >= static_cast<int>(pathNodes.size())) return points;
  PathNode* from = pathNodes[static_cast<size_t>(nodeIndex)].get();
  PathNode* to = pathNodes[static_cast<size_t>(nodeIndex) + 1].get();
  if (!from || !to) {
    Log::Error("LayerMap: stretch " + std::to_string(nodeIndex) + " has a missing node; nothing painted");
    return points;
  }
  if (!m_settings || !RegionUsable()) return points;
  float t0 = path.GetClosestTimeOnPath(from->cTransform()->position());
  float t1 = path.GetClosestTimeOnPath(to->cTransform()->position());
  // Rounding comes before the density factor, so the count is a multiple of density. Times 0.2 and
  // 0.35 at resolution 100 and density 3 give 15 × 3 = 45 points.
  int n = math::RoundToInt((t1 - t0) * static_cast<float>(m_settings->pathResolution)) * density;
  // Also taken when the second node projects to an earlier time than the first, which makes n
  // negative.
  if (n <= 0) return points;
  points.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    float t = t0 + (t1 - t0) * (static_cast<float>(j) / static_cast<float>(n));
    points.push_back(PaintPointAt(path, t));
  }
  return points;
}

// On a 512 map, position (0.5, 0.25) with brush size 26 and scale 1.5 gives row 256, column 128
// and radius 19.5, rounded to 20.
void LayerMap::StampFrame(const PaintPoint& p, int& centreRow, int& centreCol, int& radius) const {
  const float size = static_cast<float>(m_mapSize);
  float row = p.normalizedPosition.x * size, col = p.normalizedPosition.y * size;
  float r = static_cast<float>(m_brushSize) * 0.5f * p.scale;
  // Anything that cannot be a cell index (a broken point or scale) stamps nothing.
  constexpr float kLimit = 1e8f;
  if (!std::isfinite(row) || !std::isfinite(col) || !std::isfinite(r) || std::fabs(row) > kLimit ||
      std::fabs(col) > kLimit || r > kLimit) {
    // StampAll skips a frame whose radius is 0.
    centreRow = centreCol = radius = 0;
    return;
  }
  centreRow = math::RoundToInt(row);
  centreCol = math::RoundToInt(col);
  radius = math::RoundToInt(r);
}

std::vector<float> LayerMap::StampWeights(int radius, const engine::Curve& falloff) {
  const int side = 2 * radius;
  std::vector<float> weights(static_cast<size_t>(side) * static_cast<size_t>(side));
  const float r = static_cast<float>(radius);
  for (int dr = -radius; dr < radius; ++dr)
    for (int dc = -radius; dc < radius; ++dc) {
      // The square's corners lie beyond the rim, so the curve is also asked below 0: at radius 4,
      // offset (−4, −4) has distance 5.66 and argument −0.41.
      float d = std::sqrt(static_cast<float>(dr * dr + dc * dc));
      weights[static_cast<size_t>(dr + radius) * static_cast<size_t>(side) + static_cast<size_t>(dc + radius)] =
          falloff.Evaluate(1.0f - d / r);
    }
  return weights;
}

// The weight is the share of the old value that survives: a cell of 0.2 under weight 0.25 becomes
// 1 − 0.8 × 0.25 = 0.8. Weight 0 sets the cell to 1, and weight 1 leaves it alone.
void LayerMap::PaintMask(FloatGrid& grid, const std::vector<PaintPoint>& points, const engine::Curve& falloff,
                         bool clampCells) const {
  if (clampCells)
    StampAll(grid, points, falloff,
             [](float& cell, float w, const PaintPoint&) { cell = math::Clamp01(Lerp(1.0f, cell, w)); });
  else
    StampAll(grid, points, falloff, [](float& cell, float w, const PaintPoint&) { cell = Lerp(1.0f, cell, w); });
}

std::shared_ptr<FloatGrid> LayerMap::InvertMap() {
  if (!m_map) {
    Log::Error("LayerMap: there is no map to invert");
    return std::make_shared<FloatGrid>();
  }
  // The preview keeps showing the generated map, also when it was not built yet.
  if (m_previewStale) {
    m_texture = BuildPreview();
    m_previewStale = false;
  }
  // A fresh grid is filled, so anyone still holding the previous map pointer keeps the values
  // unchanged.
  auto inverted = std::make_shared<FloatGrid>(m_map->rows(), m_map->cols());
  for (int r = 0; r < m_map->rows(); ++r)
    for (int c = 0; c < m_map->cols(); ++c) (*inverted)(r, c) = 1.0f - (*m_map)(r, c);
  // MapReplaced is deliberately not called: it would mark the preview stale and the next request
  // would show the inverted cells.
  m_map = inverted;
  return m_map;
}

}  // namespace Quorvel::Crestrun
