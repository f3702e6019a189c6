#pragma once
// LayerMap: a square grid of floats covering the terrain region, painted along the track's vertex
// path. The path is sampled into paint points; each point stamps a round brush whose weight falls
// off by the settings' curve. Subclasses choose the grid and the cell rule.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "game/terrain/float_grid.h"
#include "game/terrain/layer_map_settings.h"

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

  // Paints the map from the whole path and refreshes the preview.
  virtual std::shared_ptr<FloatGrid> GenerateMap();
  // A placeholder preview for a biome layer (none is ever painted).
  virtual std::shared_ptr<engine::Texture> GetMapAsTexture(int biomIndex);
  virtual std::vector<PaintPoint> CreatePaintPoints(const engine::VertexPath& path);
  // Paints the given points into this layer's grid. Layers without painting of their own get an
  // all-zero grid here.
  virtual std::shared_ptr<FloatGrid> GenerateMap(int mapSize, const std::vector<PaintPoint>& points,
                                                 const LayerMapSettings& settings,
                                                 const std::shared_ptr<engine::Material>& material);

  // The preview: texture column c of line r (first line first) holds map[c, r] in all four
  // channels.
  std::shared_ptr<engine::Texture> GetMapAsTexture();
  // brushSize × brushSize grid of the red channel of a square brush texture, scaled to fit.
  static FloatGrid SampleBrush(const engine::Texture& brushTexture, int brushSize);
  // A copy of the brush drawn through `material`, whose blit program turns it by the float
  // parameter "_Angle" (degrees). The active render target is restored afterwards.
  static std::shared_ptr<engine::Texture> RotateBrush(const engine::Texture& brushTexture,
                                                        engine::Material& material, float angle);
  // Replaces the map by a new grid of 1 − cell.
  std::shared_ptr<FloatGrid> InvertMap();

  const std::shared_ptr<FloatGrid>& map() const { return m_map; }
  const std::vector<std::shared_ptr<FloatGrid>>& biomsMaps() const { return m_biomsMaps; }
  const std::shared_ptr<engine::Texture>& texture() const { return m_texture; }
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

  // One round stamp of point p: calls cell(value&, weight) for every cell of its 2r × 2r square
  // that lies inside mapSize × mapSize, r = round(brushSize × 0.5 × scale).
  template <class CellRule>
  void Stamp(FloatGrid& grid, const PaintPoint& p, const engine::Curve& falloff, CellRule cell) const;

  // The mask rule: every stamp blends 1 over the cell; `clampCells` keeps cells within 0 … 1.
  void PaintMask(FloatGrid& grid, const std::vector<PaintPoint>& points, const engine::Curve& falloff,
                 bool clampCells) const;

  // lerp(x, y, w) = x + (y − x) × clamp(w, 0, 1).
  static float Lerp(float x, float y, float w) { return x + (y - x) * (w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w)); }
  // Stamp centre (row, column) and radius in cells.
  void StampFrame(const PaintPoint& p, int& centreRow, int& centreCol, int& radius) const;

  std::shared_ptr<FloatGrid> m_map;
  std::vector<std::shared_ptr<FloatGrid>> m_biomsMaps;
  std::shared_ptr<engine::Texture> m_texture;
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
  bool m_generating = false;
};

template <class CellRule>
void LayerMap::Stamp(FloatGrid& grid, const PaintPoint& p, const engine::Curve& falloff,
                     CellRule cell) const {
  int cr = 0, cc = 0, r = 0;
  StampFrame(p, cr, cc, r);
  if (r <= 0) return;
  // Only the part of the square inside the grid is walked; the cells skipped are exactly those
  // the bounds test would refuse.
  int rowFrom = std::max(-r, -cr), rowTo = std::min(r - 1, m_mapSize - 1 - cr);
  int colFrom = std::max(-r, -cc), colTo = std::min(r - 1, m_mapSize - 1 - cc);
  const float radius = static_cast<float>(r);
  for (int dr = rowFrom; dr <= rowTo; ++dr) {
    for (int dc = colFrom; dc <= colTo; ++dc) {
      float d = std::sqrt(static_cast<float>(dr * dr + dc * dc));
      float w = falloff.Evaluate(1.0f - d / radius);
      cell(grid(cr + dr, cc + dc), w);
    }
  }
}

}  // namespace Quorvel::Crestrun
