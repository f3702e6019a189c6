#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/terrain.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/render/world_bounds.h"
#include "engine/runtime/game_object.h"

namespace engine {

TerrainRenderer::TerrainRenderer() {
  RenderRegistry<TerrainRenderer>::Add(this);
  Renderer::EnsureHooks();
}

TerrainRenderer::~TerrainRenderer() {
  RenderRegistry<TerrainRenderer>::Remove(this);
  if (auto d = m_bound.lock(); d && m_hasListener) d->RemoveChangeListener(m_listener);
}

void TerrainRenderer::SetTerrainData(std::shared_ptr<TerrainData> data) {
  m_data = std::move(data);
  Rebind();
}

std::shared_ptr<TerrainData> TerrainRenderer::terrainData() const {
  if (m_data) return m_data;
  if (Terrain* t = GetComponent<Terrain>()) return t->terrainData();
  return nullptr;
}

void TerrainRenderer::SetChunkQuads(int quads) {
  m_chunkQuads = std::max(1, quads);
  m_allDirty = true;
}

void TerrainRenderer::Rebind() {
  std::shared_ptr<TerrainData> d = terrainData();
  if (d == m_bound.lock() && (d != nullptr) == m_hasListener) return;
  if (auto old = m_bound.lock(); old && m_hasListener) old->RemoveChangeListener(m_listener);
  m_hasListener = false;
  m_bound = d;
  m_allDirty = true;
  if (d) {
    m_listener = d->AddChangeListener([this](int x, int y, int w, int h) { MarkBlock(x, y, w, h); });
    m_hasListener = true;
  }
}

void TerrainRenderer::MarkBlock(int x, int y, int w, int h) {
  // A block touches the chunks holding its samples and, on shared edges, their neighbours.
  for (Chunk& c : m_chunks) {
    int c1 = c.col0 + m_chunkQuads, r1 = c.row0 + m_chunkQuads;
    if (x <= c1 && x + w - 1 >= c.col0 && y <= r1 && y + h - 1 >= c.row0) c.dirty = true;
  }
}

const std::vector<TerrainRenderer::Chunk>& TerrainRenderer::UpdatedChunks() {
  Rebind();
  std::shared_ptr<TerrainData> d = m_bound.lock();
  if (!d) {
    m_chunks.clear();
    return m_chunks;
  }
  if (d->heightmapResolution() != m_builtResolution || !(d->size() == m_builtSize)) m_allDirty = true;
  if (m_allDirty) {
    m_chunks.clear();
    int quads = d->heightmapResolution() - 1;
    for (int r = 0; r < quads; r += m_chunkQuads)
      for (int c = 0; c < quads; c += m_chunkQuads) {
        Chunk ch;
        ch.col0 = c;
        ch.row0 = r;
        m_chunks.push_back(std::move(ch));
      }
    m_allDirty = false;
    m_builtResolution = d->heightmapResolution();
    m_builtSize = d->size();
  }
  for (Chunk& c : m_chunks)
    if (c.dirty) BuildChunk(c, *d);
  m_builtRevision = d->revision();
  return m_chunks;
}

void TerrainRenderer::BuildChunk(Chunk& c, const TerrainData& data) {
  int res = data.heightmapResolution();
  int quads = res - 1;
  int c1 = std::min(c.col0 + m_chunkQuads, quads), r1 = std::min(c.row0 + m_chunkQuads, quads);
  int cols = c1 - c.col0 + 1, rows = r1 - c.row0 + 1;
  Vector3 scale = data.heightmapScale();
  float sizeY = std::max(data.size().y, 1e-4f);
  if (!c.mesh) c.mesh = std::make_shared<Mesh>();
  Mesh& m = *c.mesh;
  m.vertices.clear();
  m.colors.clear();
  m.triangles.clear();
  m.uv.clear();
  m.vertices.reserve(static_cast<size_t>(cols * rows));
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < cols; ++col) {
      int gx = c.col0 + col, gz = c.row0 + r;
      float h = data.GetHeight(gx, gz);
      m.vertices.push_back({static_cast<float>(gx) * scale.x, h, static_cast<float>(gz) * scale.z});
      float frac = h / sizeY;
      Color band = frac < 0.35f ? Color::Lerp(lowColor, midColor, frac / 0.35f)
                                : Color::Lerp(midColor, highColor, std::clamp((frac - 0.72f) / 0.2f, 0.0f, 1.0f));
      float dx = data.GetHeight(gx + 1, gz) - data.GetHeight(gx - 1, gz);
      float dz = data.GetHeight(gx, gz + 1) - data.GetHeight(gx, gz - 1);
      float slope = std::sqrt(dx * dx / (4 * scale.x * scale.x) + dz * dz / (4 * scale.z * scale.z));
      m.colors.push_back(Color::Lerp(band, steepColor, std::clamp((slope - 0.6f) / 0.6f, 0.0f, 1.0f)));
    }
  m.triangles.reserve(static_cast<size_t>((cols - 1) * (rows - 1) * 6));
  for (int r = 0; r + 1 < rows; ++r)
    for (int col = 0; col + 1 < cols; ++col) {
      uint32_t a = static_cast<uint32_t>(r * cols + col), b = a + 1, d = a + static_cast<uint32_t>(cols), e = d + 1;
      m.triangles.insert(m.triangles.end(), {a, d, b, b, d, e});
    }
  m.RecalculateBounds();
  c.localBounds = m.bounds();
  c.dirty = false;
}

void AppendTerrain(const Camera& camera, const Frustum& frustum, CameraPass& pass, RenderStats& stats) {
  for (TerrainRenderer* tr : RenderRegistry<TerrainRenderer>::all()) {
    if (tr->isDestroying() || !tr->isActiveAndEnabled()) continue;
    int layer = tr->gameObject()->layer();
    if (layer < 0 || layer >= 32 || !(camera.cullingMask & (1 << layer))) continue;
    Matrix4x4 model = Matrix4x4::Translate(tr->transform()->position());
    for (const TerrainRenderer::Chunk& c : tr->UpdatedChunks()) {
      Bounds wb = c.localBounds;
      wb.center = model.MultiplyPoint3x4(wb.center);
      if (!frustum.Intersects(wb)) {
        ++stats.terrainChunksCulled;
        continue;
      }
      DrawItem item;
      item.mesh = c.mesh.get();
      item.model = model;
      item.isTerrain = true;
      pass.opaque.push_back(item);
      ++stats.terrainChunksDrawn;
    }
  }
}

}  // namespace engine
