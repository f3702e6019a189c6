#pragma once
// FloatGrid: a rows × cols grid of floats stored row-major. Layer maps index it [row = world z,
// column = world x], the terrain height grid's convention, so maps of one size line up cell for
// cell.
#include <cstddef>
#include <vector>

namespace Quorvel::Crestrun {

class FloatGrid {
 public:
  FloatGrid() = default;
  FloatGrid(int rows, int cols, float value = 0.0f)
      : m_rows(rows > 0 ? rows : 0),
        m_cols(cols > 0 ? cols : 0),
        m_values(static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols), value) {}

  int rows() const { return m_rows; }
  int cols() const { return m_cols; }
  bool empty() const { return m_values.empty(); }
  bool Contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }

  float& operator()(int row, int col) { return m_values[Index(row, col)]; }
  float operator()(int row, int col) const { return m_values[Index(row, col)]; }

  float* data() { return m_values.data(); }
  const float* data() const { return m_values.data(); }
  const std::vector<float>& values() const { return m_values; }

  bool operator==(const FloatGrid&) const = default;

 private:
  size_t Index(int row, int col) const {
    return static_cast<size_t>(row) * static_cast<size_t>(m_cols) + static_cast<size_t>(col);
  }

  int m_rows = 0;
  int m_cols = 0;
  std::vector<float> m_values;
};

}  // namespace Quorvel::Crestrun
