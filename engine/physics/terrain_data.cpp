/*
 * Keeps a square grid of height fractions and derives metres, sampled heights and normals from it.
 * Changes to heights, resolution or size are stored first and then announced through
 * NotifyChanged, so listeners already read the new state. Out-of-range input is clipped or
 * replaced rather than refused.
 */
#include "engine/physics/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

// Negative dimensions become 0. The value count uses the clamped members, which works because they
// are declared before m_values, and the cast makes the product size_t rather than int.
FloatGrid::FloatGrid(int rows, int cols, float fill)
    : m_rows(std::max(rows, 0)), m_cols(std::max(cols, 0)), m_values(static_cast<size_t>(m_rows) * m_cols, fill) {}

// Relies on m_resolution being declared before m_heights, so its default of 33 is already set.
TerrainData::TerrainData() : m_heights(m_resolution, m_resolution) {}

void TerrainData::SetHeightmapResolution(int samples) {
  if (samples < 2) {
    Log::Warning("TerrainData: heightmap resolution " + std::to_string(samples) + " raised to 2");
    // A single sample would leave no cell, and heightmapScale would divide by zero.
    samples = 2;
  }
  if (samples == m_resolution) return;
  FloatGrid next(samples, samples);
  int keep = std::min(samples, m_resolution);
  // Heights keep their row and column, not their place in metres: going from 33 to 65 samples over
  // 100 m moves column 32 from 100 m to 50 m.
  for (int r = 0; r < keep; ++r)
    for (int c = 0; c < keep; ++c) next(r, c) = m_heights(r, c);
  m_heights = std::move(next);
  m_resolution = samples;
  NotifyChanged(0, 0, m_resolution, m_resolution);
}

void TerrainData::SetAlphamapResolution(int samples) { m_alphamapResolution = std::max(samples, 1); }

void TerrainData::SetSize(const Vector3& size) {
  auto sane = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 1.0f; };
  Vector3 next{sane(size.x), sane(size.y), sane(size.z)};
  if (!(next == size)) Log::Warning("TerrainData: size components must be positive; replaced by 1");
  m_size = next;
  NotifyChanged(0, 0, m_resolution, m_resolution);
}

Vector3 TerrainData::heightmapScale() const {
  // There is one cell fewer than samples: 33 samples over 100 m are 3.125 m apart.
  float cells = static_cast<float>(m_resolution - 1);
  return {m_size.x / cells, m_size.y, m_size.z / cells};
}

FloatGrid TerrainData::GetHeights(int x, int y, int width, int height) const {
  int x0 = std::clamp(x, 0, m_resolution), y0 = std::clamp(y, 0, m_resolution);
  // With 33 samples, a block of 5 columns from column 30 ends at 33 and yields 3; from column -2
  // it also yields 3, and its first is column 0.
  int x1 = std::clamp(x + std::max(width, 0), 0, m_resolution);
  int y1 = std::clamp(y + std::max(height, 0), 0, m_resolution);
  if (x0 != x || y0 != y || x1 - x0 != width || y1 - y0 != height)
    Log::Warning("TerrainData: GetHeights block outside the " + std::to_string(m_resolution) +
                 "-sample grid was clipped");
  FloatGrid out(y1 - y0, x1 - x0);
  for (int r = y0; r < y1; ++r)
    for (int c = x0; c < x1; ++c) out(r - y0, c - x0) = m_heights(r, c);
  return out;
}

void TerrainData::SetHeights(int x, int y, const FloatGrid& heights) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + heights.cols(), m_resolution);
  int y1 = std::min(y + heights.rows(), m_resolution);
  if (x0 != x || y0 != y || x1 - x0 != heights.cols() || y1 - y0 != heights.rows())
    Log::Warning("TerrainData: SetHeights block outside the " + std::to_string(m_resolution) +
                 "-sample grid was clipped");
  // A block wholly off the grid changes nothing, so neither the revision nor the listeners are
  // touched.
  if (x1 <= x0 || y1 <= y0) return;
  for (int r = y0; r < y1; ++r)
    for (int c = x0; c < x1; ++c) {
      // Indexed from the unclipped x and y, so with x = -2 grid column 0 takes column 2 of the
      // input.
      float v = heights(r - y, c - x);
      m_heights(r, c) = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
  NotifyChanged(x0, y0, x1 - x0, y1 - y0);
}

float TerrainData::GetHeight(int x, int y) const {
  x = std::clamp(x, 0, m_resolution - 1);
  y = std::clamp(y, 0, m_resolution - 1);
  return m_heights(y, x) * m_size.y;
}

float TerrainData::SampleHeightLocal(float x, float z) const {
  Vector3 scale = heightmapScale();
  float fc = std::clamp(x / scale.x, 0.0f, static_cast<float>(m_resolution - 1));
  float fr = std::clamp(z / scale.z, 0.0f, static_cast<float>(m_resolution - 1));
  // clamp lets NaN through, and converting NaN to int below would be undefined.
  if (!std::isfinite(fc) || !std::isfinite(fr)) return 0.0f;
  // Stops at the last cell so that c0 + 1 exists: at the far edge of 33 samples fc is 32, c0 is 31
  // and tc is 1.
  int c0 = std::min(static_cast<int>(fc), m_resolution - 2);
  int r0 = std::min(static_cast<int>(fr), m_resolution - 2);
  float tc = fc - c0, tr = fr - r0;
  // Split each cell along the same diagonal as the collider's triangles so that the sampled
  // height equals what a ray or a wheel touches.
  float h00 = m_heights(r0, c0), h01 = m_heights(r0, c0 + 1);
  float h10 = m_heights(r0 + 1, c0), h11 = m_heights(r0 + 1, c0 + 1);
  // With h00 = 0, h01 = 0.2, h10 = 0.4 and h11 = 1, tc 0.75 and tr 0.25 give 0.15 + 0.2 = 0.35, or
  // 10.5 m at a height of 30. Both branches agree where tc equals tr, so there is no step along
  // the diagonal.
  float h;
  if (tc >= tr)
    h = h00 + (h01 - h00) * tc + (h11 - h01) * tr;
  else
    h = h00 + (h10 - h00) * tr + (h11 - h10) * tc;
  return h * m_size.y;
}

Vector3 TerrainData::GetInterpolatedNormalLocal(float x, float z) const {
  Vector3 scale = heightmapScale();
  float dx = scale.x, dz = scale.z;
  float hl = SampleHeightLocal(x - dx, z), hr = SampleHeightLocal(x + dx, z);
  float hb = SampleHeightLocal(x, z - dz), hf = SampleHeightLocal(x, z + dz);
  // The normal leans away from the rise: a slope climbing 1 m per metre along x gives (-1, 1, 0)
  // before normalizing.
  Vector3 n{(hl - hr) / (2.0f * dx), 1.0f, (hb - hf) / (2.0f * dz)};
  return n.normalized();
}

TerrainData::ListenerId TerrainData::AddChangeListener(ChangeListener listener) {
  // Ids start at 1, which leaves 0 free to mean no listener.
  ListenerId id = ++m_nextListener;
  m_listeners.emplace_back(id, std::move(listener));
  return id;
}

void TerrainData::RemoveChangeListener(ListenerId id) {
  std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void TerrainData::NotifyChanged(int x, int y, int width, int height) {
  ++m_revision;
  // Copy so that a listener removing itself does not disturb the walk.
  auto listeners = m_listeners;
  // A listener removed by an earlier one during this walk is still called once, since the copy
  // holds it.
  for (auto& entry : listeners) entry.second(x, y, width, height);
}

}  // namespace engine
