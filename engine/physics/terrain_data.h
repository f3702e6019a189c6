#pragma once
// TerrainData: the height grid and world size of a heightmap terrain, shared by the terrain's
// collider, its mesh and the authoring tools. Heights are fractions 0..1 of size.y; the grid is
// indexed [row, column] with rows along world z and columns along world x, sample (0, 0) at the
// terrain's origin corner. Deliberately free of any physics library so that any module can read
// and write it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/vector3.h"

namespace engine {

// A dense rows × cols grid of floats indexed (row, column), row-major.
class FloatGrid {
 public:
  FloatGrid() = default;
  FloatGrid(int rows, int cols, float fill = 0.0f);

  int rows() const { return m_rows; }
  int cols() const { return m_cols; }
  bool empty() const { return m_rows == 0 || m_cols == 0; }
  float& operator()(int row, int col) { return m_values[static_cast<size_t>(row) * m_cols + col]; }
  float operator()(int row, int col) const { return m_values[static_cast<size_t>(row) * m_cols + col]; }
  const std::vector<float>& values() const { return m_values; }
  std::vector<float>& values() { return m_values; }

 private:
  int m_rows = 0;
  int m_cols = 0;
  std::vector<float> m_values;
};

class TerrainData {
 public:
  // Receives the changed block: first column, first row, width (columns), height (rows).
  using ChangeListener = std::function<void(int x, int y, int width, int height)>;
  using ListenerId = uint64_t;

  TerrainData();

  // Samples per side (a square grid). Changing it keeps the overlapping heights and zeroes the
  // rest. Values below 2 are raised to 2 with a logged warning.
  int heightmapResolution() const { return m_resolution; }
  void SetHeightmapResolution(int samples);

  // Resolution of the texture-weight maps; stored for the renderer, not used by physics.
  int alphamapResolution() const { return m_alphamapResolution; }
  void SetAlphamapResolution(int samples);

  // World size in metres: x width, y height (what a height of 1 means), z length.
  const Vector3& size() const { return m_size; }
  void SetSize(const Vector3& size);

  // Distance between neighbouring samples in metres (x along columns, z along rows).
  Vector3 heightmapScale() const;

  // Block of `height` rows × `width` columns starting at column x, row y. Parts of the block
  // outside the grid are left out (logged), so the result may be smaller than asked.
  FloatGrid GetHeights(int x, int y, int width, int height) const;
  // Writes grid so that grid(0, 0) lands on column x, row y. Values are clamped to 0..1 (non-finite
  // values count as 0); parts outside the grid are dropped with a logged warning.
  void SetHeights(int x, int y, const FloatGrid& heights);

  // Height in metres of sample (column x, row y); clamped to the grid.
  float GetHeight(int x, int y) const;
  // Bilinear height in metres at local position (x, z) metres from the origin corner; positions
  // off the terrain read the nearest edge.
  float SampleHeightLocal(float x, float z) const;
  // Surface normal at local position (x, z) metres, from the central differences of the grid.
  Vector3 GetInterpolatedNormalLocal(float x, float z) const;

  // Raw fractions, row-major, heightmapResolution² entries.
  const std::vector<float>& rawHeights() const { return m_heights.values(); }

  // Called after every change of heights, resolution or size (a resolution or size change reports
  // the whole grid). Listeners must not outlive what they capture; remove them on teardown.
  ListenerId AddChangeListener(ChangeListener listener);
  void RemoveChangeListener(ListenerId id);
  // Increases on every change; lets consumers that poll see whether to rebuild.
  uint64_t revision() const { return m_revision; }

 private:
  void NotifyChanged(int x, int y, int width, int height);

  int m_resolution = 33;
  int m_alphamapResolution = 16;
  Vector3 m_size{100.0f, 30.0f, 100.0f};
  FloatGrid m_heights;
  uint64_t m_revision = 0;
  ListenerId m_nextListener = 0;
  std::vector<std::pair<ListenerId, ChangeListener>> m_listeners;
};

}  // namespace engine
