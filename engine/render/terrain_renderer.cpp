/*
 * Turns a heightmap into chunk meshes at several levels of detail and adds the ones in view to a
 * camera's opaque draw list. AppendTerrain drives it: it goes through the registered renderers and
 * calls UpdatedChunks, which rebinds to the current data, lays out the chunk grid again if needed
 * and rebuilds dirty chunks through BuildChunk and BuildLevel. Height edits arrive through a
 * change listener that just marks chunks dirty, so the building waits for the next draw.
 * BuildChunk fills shared height, colour and normal arrays that BuildLevel then reads, so the two
 * must run in that order for one chunk at a time.
 */
#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/terrain.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/render/world_bounds.h"
#include "engine/runtime/scene_object.h"

namespace engine {

// Joining the registry is what lets AppendTerrain find this renderer.
TerrainRenderer::TerrainRenderer() {
  RenderRegistry<TerrainRenderer>::Add(this);
  Renderer::EnsureHooks();
}

TerrainRenderer::~TerrainRenderer() {
  RenderRegistry<TerrainRenderer>::Remove(this);
  // The listener captures `this`, so it must go before the object does. The data is held weakly;
  // if it has already died there is nothing to unregister from.
  if (auto d = m_bound.lock(); d && m_hasListener) d->RemoveChangeListener(m_listener);
}

void TerrainRenderer::SetTerrainData(std::shared_ptr<TerrainData> data) {
  m_data = std::move(data);
  Rebind();
}

// Data set directly wins over the Terrain on the same object; setting nullptr therefore falls back
// to that Terrain.
std::shared_ptr<TerrainData> TerrainRenderer::terrainData() const {
  if (m_data) return m_data;
  if (Terrain* t = Get<Terrain>()) return t->terrainData();
  return nullptr;
}

void TerrainRenderer::SetChunkQuads(int quads) {
  // At least 1, because UpdatedChunks advances its grid loops by this number and would not end
  // with 0.
  m_chunkQuads = std::max(1, quads);
  m_allDirty = true;
}

// Moves the listener from the old data to the current one. It runs on each UpdatedChunks call, so
// a Terrain that swaps its data is noticed at the next draw.
void TerrainRenderer::Rebind() {
  std::shared_ptr<TerrainData> d = terrainData();
  // The second test catches data that has expired: both pointers are then null, yet m_hasListener
  // is still true and the stale state has to be reset.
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
    // With 32 quads, chunks starting at columns 0 and 32 cover samples 0 to 32 and 32 to 64, so an
    // edit at column 32 marks both.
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
  // The grid layout depends on the resolution and the vertex positions on the size, so a change in
  // either one calls for new chunks, not just dirty ones.
  if (d->heightmapResolution() != m_builtResolution || !(d->size() == m_builtSize)) m_allDirty = true;
  if (m_allDirty) {
    m_chunks.clear();
    int quads = d->heightmapResolution() - 1;
    // Neighbouring chunks share their border samples: 65 samples make 64 quads, which 32-quad
    // chunks cover from 0 and 32 in each direction.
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

namespace {
// Grid coordinates (column, row) of a chunk's samples; a level's triangles wind like the full
// grid's, clockwise seen from above, so culling and facing never differ between levels.
struct GridPoint {
  int col, row;
};
// The sign of the cross product in (column, row) space gives the turn. For (0,0), (0,1), (1,0) it
// is 0*0 - 1*1 = -1, so that order counts as clockwise.
bool Clockwise(GridPoint a, GridPoint b, GridPoint c) {
  return (b.col - a.col) * (c.row - a.row) - (b.row - a.row) * (c.col - a.col) < 0;
}
}  // namespace

// The surface is not part of the meshes; AppendTerrain reads it for each draw, so no chunk needs
// rebuilding.
void TerrainRenderer::SetSurface(std::shared_ptr<TextureBase> field, Vector2 origin, Vector2 size) {
  m_surface = std::move(field);
  m_surfaceOrigin = origin;
  m_surfaceSize = size;
}

// Samples the chunk once, then builds its levels from those samples. The dirty flag is cleared
// last, when the meshes and bounds are complete.
void TerrainRenderer::BuildChunk(Chunk& c, const TerrainData& data) {
  int res = data.heightmapResolution();
  int quads = res - 1;
  // Chunks at the far edges may be smaller. With 50 samples and 32-quad chunks the second one
  // spans columns 32 to 49, 17 quads; 17 is odd, so it gets the full level alone.
  int c1 = std::min(c.col0 + m_chunkQuads, quads), r1 = std::min(c.row0 + m_chunkQuads, quads);
  int cols = c1 - c.col0 + 1, rows = r1 - c.row0 + 1;
  // Steps that divide the chunk evenly in both directions; a step of 2 or more needs an inner
  // vertex at each border cell's centre, so steps stay powers of two.
  size_t levelCount = 1;
  // A chunk of 32 by 32 quads passes steps 2, 4, 8, 16 and 32, giving six levels with the full
  // one.
  for (int step = 2; step <= cols - 1 && step <= rows - 1; step *= 2) {
    if ((cols - 1) % step != 0 || (rows - 1) % step != 0) break;
    ++levelCount;
  }
  // Samples and their colours once for all levels.
  Vector3 scale = data.heightmapScale();
  // Keeps the height fraction below from dividing by zero on flat data.
  float sizeY = std::max(data.size().y, 1e-4f);
  m_heights.resize(static_cast<size_t>(cols * rows));
  m_colors.resize(m_heights.size());
  m_normals.resize(m_heights.size());
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < cols; ++col) {
      int gx = c.col0 + col, gz = c.row0 + r;
      float h = data.GetHeight(gx, gz);
      float frac = h / sizeY;
      // Low blends to mid up to a fraction of 0.35, mid holds until 0.72, and high is reached at
      // 0.92. A fraction of 0.82 gives (0.82 - 0.72) / 0.2 = 0.5, halfway from mid to high.
      Color band = frac < 0.35f ? Color::Lerp(lowColor, midColor, frac / 0.35f)
                                : Color::Lerp(midColor, highColor, std::clamp((frac - 0.72f) / 0.2f, 0.0f, 1.0f));
      // Central differences span two samples, hence the factors of 2 and 4 below. They read the
      // data itself, not the chunk's arrays, so samples on a shared border get the same normal in
      // both chunks.
      float dx = data.GetHeight(gx + 1, gz) - data.GetHeight(gx - 1, gz);
      float dz = data.GetHeight(gx, gz + 1) - data.GetHeight(gx, gz - 1);
      float slope = std::sqrt(dx * dx / (4 * scale.x * scale.x) + dz * dz / (4 * scale.z * scale.z));
      m_heights[static_cast<size_t>(r * cols + col)] = h;
      m_normals[static_cast<size_t>(r * cols + col)] =
          Vector3{-dx / (2 * scale.x), 1.0f, -dz / (2 * scale.z)}.normalized();
      // Steepness takes over between slopes 0.6 and 1.2 (rise over run); at 0.9 the colour is half
      // band, half steepColor.
      m_colors[static_cast<size_t>(r * cols + col)] =
          Color::Lerp(band, steepColor, std::clamp((slope - 0.6f) / 0.6f, 0.0f, 1.0f));
    }
  if (c.levels.size() != levelCount) c.levels.resize(levelCount);
  for (size_t i = 0; i < levelCount; ++i) {
    c.levels[i].step = 1 << i;
    BuildLevel(c, c.levels[i], data, cols, rows);
  }
  // The finest mesh's box holds the coarser levels too, since their vertices are a subset of the
  // same samples.
  c.localBounds = c.mesh()->bounds();
  c.dirty = false;
}

// Builds one level's mesh and measures its error. Needs m_heights, m_colors and m_normals filled
// for this chunk, and a step that divides both cols - 1 and rows - 1.
void TerrainRenderer::BuildLevel(Chunk& c, Level& level, const TerrainData& data, int cols, int rows) {
  Vector3 scale = data.heightmapScale();
  auto heightAt = [&](int col, int row) { return m_heights[static_cast<size_t>(row * cols + col)]; };
  auto colorAt = [&](int col, int row) { return m_colors[static_cast<size_t>(row * cols + col)]; };
  if (!level.mesh) level.mesh = std::make_shared<Mesh>();
  Mesh& m = *level.mesh;
  m.vertices.clear();
  m.colors.clear();
  m.normals.clear();
  m.triangles.clear();
  m.uv.clear();
  const int step = level.step;
  // Grid index -> vertex index, filled as triangles need the samples.
  std::vector<uint32_t> index(static_cast<size_t>(cols * rows), UINT32_MAX);
  // Returns the vertex for a sample, adding it on first use, so triangles share vertices and a
  // coarse level holds just the samples it draws.
  auto vertex = [&](GridPoint p) {
    uint32_t& slot = index[static_cast<size_t>(p.row * cols + p.col)];
    if (slot == UINT32_MAX) {
      slot = static_cast<uint32_t>(m.vertices.size());
      int gx = c.col0 + p.col, gz = c.row0 + p.row;
      m.vertices.push_back(
          {static_cast<float>(gx) * scale.x, heightAt(p.col, p.row), static_cast<float>(gz) * scale.z});
      m.colors.push_back(colorAt(p.col, p.row));
      m.normals.push_back(m_normals[static_cast<size_t>(p.row * cols + p.col)]);
    }
    return slot;
  };
  auto triangle = [&](GridPoint a, GridPoint b, GridPoint d) {
    if (!Clockwise(a, b, d)) std::swap(b, d);
    m.triangles.insert(m.triangles.end(), {vertex(a), vertex(b), vertex(d)});
  };
  if (step == 1) {
    // Full detail uses every sample, so they are added row by row up front and the vertex index
    // equals row * cols + col.
    m.vertices.reserve(static_cast<size_t>(cols * rows));
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) vertex({col, r});
  }
  int cellsX = (cols - 1) / step, cellsZ = (rows - 1) / step;
  std::vector<GridPoint> ring;
  for (int j = 0; j < cellsZ; ++j)
    for (int i = 0; i < cellsX; ++i) {
      GridPoint a{i * step, j * step}, b{a.col + step, a.row}, d{a.col, a.row + step}, e{a.col + step, a.row + step};
      bool south = j == 0, north = j == cellsZ - 1, west = i == 0, east = i == cellsX - 1;
      if (step == 1 || !(south || north || west || east)) {
        // The cell is split along the b-d diagonal; the error measurement below relies on the same
        // split.
        triangle(a, d, b);
        triangle(b, d, e);
        continue;
      }
      // A border cell keeps every sample of its border edges and fans from its centre, so its
      // edge is the full-detail edge whatever level the neighbour draws.
      ring.clear();
      // Adds an edge's start but not its end, which the next edge adds, so the ring has no
      // repeated corner. With step 4, a full edge gives 4 points one sample apart and an inner
      // edge gives 1.
      auto edge = [&](GridPoint from, int dc, int dr, bool full) {
        int n = full ? step : 1, len = step / n;
        for (int k = 0; k < n; ++k) ring.push_back({from.col + dc * k * len, from.row + dr * k * len});
      };
      edge(a, 1, 0, south);
      edge(b, 0, 1, east);
      edge(e, -1, 0, north);
      edge(d, 0, -1, west);
      GridPoint centre{a.col + step / 2, a.row + step / 2};
      for (size_t k = 0; k < ring.size(); ++k) triangle(centre, ring[k], ring[(k + 1) % ring.size()]);
    }
  m.RecalculateBounds();
  // The error measures the two-triangle surface of each cell against every sample inside it; a
  // colour gap counts as a height gap of that share of a sample's spacing.
  float error = 0;
  if (step > 1) {
    float spacing = std::max(scale.x, scale.z);
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        // The last column and row belong to the last cell. With 33 samples and step 8, column 32
        // would give cell 4; it is held at 3, where u = (32 - 24) / 8 = 1.
        int ci = std::min(col / step, cellsX - 1), cj = std::min(r / step, cellsZ - 1);
        int ac = ci * step, ar = cj * step;
        float u = static_cast<float>(col - ac) / static_cast<float>(step);
        float v = static_cast<float>(r - ar) / static_cast<float>(step);
        auto interp = [&](auto&& at) {
          auto pa = at(ac, ar), pb = at(ac + step, ar), pd = at(ac, ar + step), pe = at(ac + step, ar + step);
          // Linear interpolation over the triangle that holds the point: u + v <= 1 is the a side
          // of the diagonal, the rest is the e side.
          if (u + v <= 1) return pa + (pb - pa) * u + (pd - pa) * v;
          return pe + (pd - pe) * (1 - u) + (pb - pe) * (1 - v);
        };
        float hErr = std::fabs(interp(heightAt) - heightAt(col, r));
        Color ci4 = interp(colorAt), truth = colorAt(col, r);
        float cErr = std::max({std::fabs(ci4.r - truth.r), std::fabs(ci4.g - truth.g), std::fabs(ci4.b - truth.b)});
        error = std::max({error, hErr, cErr * spacing});
      }
  }
  level.error = error;
}

// Pixels that one world unit covers at distance 1 (perspective) or anywhere (orthographic).
float PixelsPerUnit(const Camera& camera, int viewportHeight) {
  float h = static_cast<float>(std::max(viewportHeight, 1));
  // orthographicSize is half the view's height: size 5 in a 1000-pixel viewport gives 100 pixels
  // per unit.
  if (camera.orthographic) return h / (2 * std::max(camera.orthographicSize, 1e-4f));
  float halfFov = std::clamp(camera.fieldOfView, 1e-2f, 179.0f) * 0.5f * math::Deg2Rad;
  return h / (2 * std::tan(halfFov));
}

// Culls chunks, picks a level for each visible one and appends a draw item. The level test
// compares the stored world-space error, turned into pixels, with lodPixelError.
void AppendTerrain(const Camera& camera, const Frustum& frustum, CameraPass& pass, RenderStats& stats) {
  const float pixelsPerUnit = PixelsPerUnit(camera, pass.viewportH);
  const float nearest = std::max(camera.nearClipPlane, 1e-3f);
  for (TerrainRenderer* tr : RenderRegistry<TerrainRenderer>::all()) {
    if (tr->isDestroying() || !tr->isRunning()) continue;
    int layer = tr->sceneObject()->layer();
    if (layer < 0 || layer >= 32 || !(camera.cullingMask & (1 << layer))) continue;
    // Only the position is applied, so below it is enough to move the centre of the bounds and
    // keep their extents.
    Matrix4 model = Matrix4::Translate(tr->transform()->position());
    const float tolerance = std::max(tr->lodPixelError, 0.0f);
    // Marks where this terrain's items begin, so the sort at the end leaves earlier items in
    // place.
    size_t first = pass.opaque.size();
    for (const TerrainRenderer::Chunk& c : tr->UpdatedChunks()) {
      Bounds wb = c.localBounds;
      wb.center = model.MultiplyPoint3x4(wb.center);
      if (!frustum.Intersects(wb)) {
        ++stats.terrainChunksCulled;
        continue;
      }
      float distance = Vector3::Distance(pass.cameraPosition, wb.ClosestPoint(pass.cameraPosition));
      // Measured to the nearest point of the box, the worst case for the chunk. The distance is 0
      // with the camera inside it, so the near plane keeps the division finite.
      float perUnit = camera.orthographic ? pixelsPerUnit : pixelsPerUnit / std::max(distance, nearest);
      // Fog hides detail: behind thick fog an error shows at a fifth of its size at most.
      float visible = 1;
      if (pass.fog && pass.fogEnd > pass.fogStart) {
        float f = std::clamp((distance - pass.fogStart) / (pass.fogEnd - pass.fogStart), 0.0f, 1.0f);
        // A smoothstep from 1 down to 0.2; halfway through the fog f = 0.5 gives 1 - 0.8 * 0.5 =
        // 0.6.
        visible = 1 - 0.8f * f * f * (3 - 2 * f);
      }
      const TerrainRenderer::Level* level = &c.levels.front();
      // Levels run from fine to coarse and the last one that passes wins. The first has error 0,
      // so there is a match even at tolerance 0.
      for (const TerrainRenderer::Level& l : c.levels)
        if (l.error * perUnit * visible <= tolerance) level = &l;
      DrawItem item;
      item.mesh = level->mesh.get();
      item.model = model;
      item.isTerrain = true;
      if (const TextureBase* surface = tr->surface().get()) {
        const Vector2 o = tr->surfaceOrigin(), sz = tr->surfaceSize();
        // The rectangle stores reciprocal sizes, so an empty surface is left out rather than
        // divided by.
        if (sz.x > 0 && sz.y > 0) {
          item.surface = surface;
          item.surfaceRect[0] = o.x;
          item.surfaceRect[1] = o.y;
          item.surfaceRect[2] = 1.0f / sz.x;
          item.surfaceRect[3] = 1.0f / sz.y;
        }
      }
      item.sortDepth = distance;
      pass.opaque.push_back(item);
      ++stats.terrainChunksDrawn;
      stats.terrainTriangles += static_cast<int>(level->mesh->triangles.size() / 3);
    }
    // Near chunks first, so the depth test spares the shading of what they hide.
    std::stable_sort(pass.opaque.begin() + static_cast<std::ptrdiff_t>(first), pass.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortDepth < b.sortDepth; });
  }
}

}  // namespace engine
