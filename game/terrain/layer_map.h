#pragma once
// LayerMap: a square grid of floats covering the terrain region, painted along the track's vertex
// path. The path is sampled into paint points; each point stamps a round brush whose weight falls
// off by the settings' curve. Subclasses choose the grid and the cell rule.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "game/terrain/float_grid.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/parallel_rows.h"

namespace engine {
class VertexPath;
class Texture;
class Material;
}  // namespace engine

class PathNode;

namespace Quorvel::Crestrun {

class LayerMap {
 public:
  struct PaintPoint {
    engine::Vector2 normalizedPosition;  // (z fraction, x fraction), each 0 … 1
    float normalizedHeight = 0.0f;       // path height over region height, not clamped
    float scale = 1.0f;                  // the path's interpolated anchor scale here
    PaintPoint() = default;
    PaintPoint(engine::Vector2 position, float height, float pointScale)
        : normalizedPosition(position), normalizedHeight(height), scale(pointScale) {}
  };

  LayerMap(engine::Vector3 regionSize, int mapSize, std::shared_ptr<const LayerMapSettings> settings,
           std::shared_ptr<engine::Material> brushRotationMaterial, std::shared_ptr<const engine::VertexPath> graph,
           std::shared_ptr<FloatGrid> existingMap);
  virtual ~LayerMap();
  LayerMap(const LayerMap&) = delete;
  LayerMap& operator=(const LayerMap&) = delete;

  // Paints the map from the whole path. The preview follows the new map when it is next asked
  // for.
  virtual std::shared_ptr<FloatGrid> GenerateMap();
  // A placeholder preview for a biome layer (none is ever painted).
  virtual std::shared_ptr<engine::Texture> GetMapAsTexture(int biomIndex);
  virtual std::vector<PaintPoint> CreatePaintPoints(const engine::VertexPath& path);
  // Paints the given points into this layer's grid. Layers without painting of their own get an
  // all-zero grid here.
  virtual std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                 const LayerMapSettings& settings,
                                                 const std::shared_ptr<engine::Material>& material);

  // A new preview: texture column c of line r (first line first) holds map[c, r] in all four
  // channels.
  std::shared_ptr<engine::Texture> GetMapAsTexture();
  // brushSize × brushSize grid of the red channel of a square brush texture, scaled to fit.
  static FloatGrid SampleBrush(const engine::Texture& brushTexture, int brushSize);
  // A copy of the brush drawn through `material`, whose blit program turns it by the float
  // parameter "_Angle" (degrees). The active render target is restored afterwards.
  static std::shared_ptr<engine::Texture> RotateBrush(const engine::Texture& brushTexture, engine::Material& material,
                                                      float angle);
  // Replaces the map by a new grid of 1 − cell.
  std::shared_ptr<FloatGrid> InvertMap();

  const std::shared_ptr<FloatGrid>& map() const { return m_map; }
  const std::vector<std::shared_ptr<FloatGrid>>& biomsMaps() const { return m_biomsMaps; }
  // The preview of the last generated map, built on the first request after a generation: the
  // bake itself never needs it.
  const std::shared_ptr<engine::Texture>& texture() const;
  const std::vector<std::shared_ptr<engine::Texture>>& biomsTextures() const { return m_biomsTextures; }
  int mapSize() const { return m_mapSize; }
  engine::Vector3 regionSize() const { return m_regionSize; }
  const std::shared_ptr<const LayerMapSettings>& settings() const { return m_settings; }
  const std::shared_ptr<engine::Material>& rotationMaterial() const { return m_rotationMaterial; }
  const std::shared_ptr<const engine::VertexPath>& graph() const { return m_graph; }
  const std::shared_ptr<FloatGrid>& existingMap() const { return m_existingMap; }
  int brushSize() const { return m_brushSize; }
  int brushSizeMax() const { return m_brushSizeMax; }

 protected:
  // Road layers: brush sizes from the road widths, rounded halves to even.
  void SetBrushSizes(const RoadSettings* road);
  // The settings as road settings, or null with a logged error.
  static const RoadSettings* AsRoadSettings(const LayerMapSettings& settings, const char* layer);

  // Paint point of the path at time t (loop end script).
  PaintPoint PaintPointAt(const engine::VertexPath& path, float t) const;
  // Points of the stretch from node k to node k + 1, `density` times as many as pathResolution
  // gives the stretch; the point at node k + 1 itself is left out.
  std::vector<PaintPoint> StretchPoints(const engine::VertexPath& path, int nodeIndex,
                                        const std::vector<engine::Ref<PathNode>>& pathNodes, int density) const;
  // Whether paint points can be made at all (a region with a non-positive side cannot).
  bool RegionUsable() const;

  // One round stamp of point p: calls cell(value&, weight, p) for every cell of its 2r × 2r
  // square that lies inside mapSize × mapSize, r = round(brushSize × 0.5 × scale).
  template <class CellRule>
  void Stamp(FloatGrid& grid, const PaintPoint& p, const engine::Curve& falloff, CellRule cell) const;

  // The mask rule: every stamp blends 1 over the cell; `clampCells` keeps cells within 0 … 1.
  void PaintMask(FloatGrid& grid, const std::vector<PaintPoint>& points, const engine::Curve& falloff,
                 bool clampCells) const;

  // lerp(x, y, w) = x + (y − x) × clamp(w, 0, 1).
  static float Lerp(float x, float y, float w) { return x + (y - x) * (w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w)); }
  // Stamp centre (row, column) and radius in cells.
  void StampFrame(const PaintPoint& p, int& centreRow, int& centreCol, int& radius) const;
  // A generation replaced the map: the preview is rebuilt when next asked for.
  void MapReplaced() { m_previewStale = true; }

  // The stamp weights of one radius, 2r × 2r, row-major from offset (−r, −r): the falloff curve
  // depends only on the offsets, so stamps of the same radius share one table.
  static std::vector<float> StampWeights(int radius, const engine::Curve& falloff);
  // The stamps of `points` applied in order, each cell updated by cell(value&, weight, point). The
  // grid's rows are split over a few threads; each thread walks every stamp in order over its
  // own rows only, so every cell sees the same updates in the same order as a plain walk.
  template <class CellRule>
  void StampAll(FloatGrid& grid, const std::vector<PaintPoint>& points, const engine::Curve& falloff,
                CellRule cell) const;

  std::shared_ptr<FloatGrid> m_map;
  std::vector<std::shared_ptr<FloatGrid>> m_biomsMaps;
  mutable std::shared_ptr<engine::Texture> m_texture;  // built on request (texture())
  std::vector<std::shared_ptr<engine::Texture>> m_biomsTextures;
  int m_mapSize = 0;
  engine::Vector3 m_regionSize;
  std::shared_ptr<const LayerMapSettings> m_settings;
  std::shared_ptr<engine::Material> m_rotationMaterial;
  std::shared_ptr<const engine::VertexPath> m_graph;
  std::shared_ptr<FloatGrid> m_existingMap;
  int m_brushSize = 0;
  int m_brushSizeMax = 0;

 private:
  std::shared_ptr<engine::Texture> BuildPreview() const;

  bool m_generating = false;
  mutable bool m_previewStale = false;
};

template <class CellRule>
void LayerMap::Stamp(FloatGrid& grid, const PaintPoint& p, const engine::Curve& falloff, CellRule cell) const {
  std::vector<PaintPoint> one{p};
  StampAll(grid, one, falloff, cell);
}

template <class CellRule>
void LayerMap::StampAll(FloatGrid& grid, const std::vector<PaintPoint>& points, const engine::Curve& falloff,
                        CellRule cell) const {
  struct Frame {
    int cr, cc, r;
    const std::vector<float>* weights;
    const PaintPoint* point;
  };
  std::vector<Frame> frames;
  frames.reserve(points.size());
  for (const PaintPoint& p : points) {
    Frame f{0, 0, 0, nullptr, &p};
    StampFrame(p, f.cr, f.cc, f.r);
    if (f.r <= 0) continue;
    // Only the part of the square inside the grid is walked; the cells skipped are exactly those
    // the bounds test would refuse.
    if (f.cr + f.r <= 0 || f.cr - f.r >= m_mapSize || f.cc + f.r <= 0 || f.cc - f.r >= m_mapSize) continue;
    frames.push_back(f);
  }
  // The tables are made before the threads start, which only read them. A stamp wider than the
  // grid (a broken scale) gets no table: it would be mostly outside, and could be huge.
  std::map<int, std::vector<float>> tables;
  for (Frame& f : frames) {
    if (f.r > m_mapSize) continue;
    auto it = tables.find(f.r);
    if (it == tables.end()) it = tables.emplace(f.r, StampWeights(f.r, falloff)).first;
    f.weights = &it->second;
  }
  ParallelRows(m_mapSize, [&](int rowBegin, int rowEnd) {
    for (const Frame& f : frames) {
      const int rowFrom = std::max(f.cr - f.r, rowBegin), rowTo = std::min(f.cr + f.r, rowEnd);
      const int colFrom = std::max(f.cc - f.r, 0), colTo = std::min(f.cc + f.r, m_mapSize);
      const float radius = static_cast<float>(f.r);
      for (int row = rowFrom; row < rowTo; ++row) {
        float* cells = &grid(row, 0);
        if (f.weights) {
          const float* w = f.weights->data() + static_cast<size_t>(row - (f.cr - f.r)) * static_cast<size_t>(2 * f.r);
          for (int col = colFrom; col < colTo; ++col) cell(cells[col], w[col - (f.cc - f.r)], *f.point);
          continue;
        }
        const int dr = row - f.cr;
        for (int col = colFrom; col < colTo; ++col) {
          const int dc = col - f.cc;
          const float d = std::sqrt(static_cast<float>(dr) * static_cast<float>(dr) +
                                    static_cast<float>(dc) * static_cast<float>(dc));
          cell(cells[col], falloff.Evaluate(1.0f - d / radius), *f.point);
        }
      }
    }
  });
}

}  // namespace Quorvel::Crestrun
