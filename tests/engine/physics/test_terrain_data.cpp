/*
 * Checks TerrainData on its own, with no scene or collider. Heights are written as grids of
 * fractions from 0 to 1; GetHeights returns fractions again, while GetHeight and the sampling
 * calls return metres, scaled by the size's y. Calls take x before z, but grids are indexed row
 * (z) first, so most expectations hinge on keeping the two orders apart.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/terrain_data.h"

using engine::FloatGrid;
using engine::LogCapture;
using engine::TerrainData;
using engine::Vector3;

namespace {

TerrainData Make(int res, Vector3 size = {100, 20, 100}) {
  TerrainData d;
  d.SetHeightmapResolution(res);
  d.SetSize(size);
  return d;
}

TEST(TerrainData, BlocksAreRowsAlongZAndColumnsAlongX) {
  TerrainData d = Make(5, {4, 10, 4});  // 1 m between samples
  FloatGrid block(2, 3);                // 2 rows (z), 3 columns (x)
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) block(r, c) = 0.1f * (r * 3 + c + 1);
  d.SetHeights(1, 2, block);  // column 1, row 2

  EXPECT_FLOAT_EQ(d.GetHeight(1, 2), 1.0f);  // GetHeight(x, y) in metres
  // Column 3, row 2 is block(0, 2) = 0.3, and 0.3 × 10 m = 3 m. Swapped axes would fail here,
  // since each cell of the block differs.
  EXPECT_FLOAT_EQ(d.GetHeight(3, 2), 3.0f);
  EXPECT_FLOAT_EQ(d.GetHeight(1, 3), 4.0f);
  EXPECT_FLOAT_EQ(d.GetHeight(0, 0), 0.0f);
  // World x = 3, z = 3 is column 3, row 3.
  EXPECT_NEAR(d.SampleHeightLocal(3.0f, 3.0f), 6.0f, 1e-5f);

  // Width comes before height, so 3, 2 gives back 2 rows of 3 columns.
  FloatGrid back = d.GetHeights(1, 2, 3, 2);
  ASSERT_EQ(back.rows(), 2);
  ASSERT_EQ(back.cols(), 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(back(r, c), block(r, c));
}

TEST(TerrainData, WritesAreClampedAndClippedWithAWarning) {
  TerrainData d = Make(4);
  LogCapture log;
  FloatGrid block(3, 3, 2.0f);
  block(0, 0) = -1.0f;
  block(1, 1) = std::nanf("");
  d.SetHeights(2, 2, block);  // only the 2 × 2 corner fits
  EXPECT_TRUE(log.ContainsFragment("clipped"));
  EXPECT_FLOAT_EQ(d.GetHeights(2, 2, 1, 1)(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(d.GetHeights(3, 3, 1, 1)(0, 0), 0.0f);  // NaN counts as 0
  EXPECT_FLOAT_EQ(d.GetHeights(3, 2, 1, 1)(0, 0), 1.0f);  // 2 clamped to 1

  // Reads are clipped too: columns -2 to 1 leave 0 and 1, and rows 1 to 10 leave 1 to 3.
  FloatGrid outside = d.GetHeights(-2, 1, 4, 10);
  EXPECT_EQ(outside.cols(), 2);
  EXPECT_EQ(outside.rows(), 3);
}

TEST(TerrainData, SamplingInterpolatesAndClampsAtTheEdges) {
  TerrainData d = Make(3, {2, 10, 2});
  FloatGrid g(3, 3);
  g(0, 1) = 1.0f;  // a single raised sample at x = 1, z = 0
  d.SetHeights(0, 0, g);
  // Halfway between samples of 0 m and 10 m.
  EXPECT_NEAR(d.SampleHeightLocal(0.5f, 0.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(d.SampleHeightLocal(1.0f, -5.0f), 10.0f, 1e-5f);  // off the edge reads the edge
  // Both coordinates clamp to the far corner, whose sample is 0.
  EXPECT_NEAR(d.SampleHeightLocal(1e9f, 1e9f), 0.0f, 1e-5f);
  Vector3 n = d.GetInterpolatedNormalLocal(0.5f, 0.0f);
  EXPECT_LT(n.x, 0.0f);  // the slope rises towards +x
  EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
}

TEST(TerrainData, ResizingKeepsOverlapAndNotifies) {
  TerrainData d = Make(4);
  int calls = 0, lastW = 0;
  auto id = d.AddChangeListener([&](int, int, int w, int) {
    ++calls;
    lastW = w;
  });
  d.SetHeights(1, 1, FloatGrid(1, 1, 0.5f));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lastW, 1);
  // The listener runs once for the whole new grid, hence a width of 6. The old sample stays at
  // index (1, 1) and is not stretched to the new resolution.
  d.SetHeightmapResolution(6);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(lastW, 6);
  EXPECT_FLOAT_EQ(d.GetHeights(1, 1, 1, 1)(0, 0), 0.5f);
  EXPECT_EQ(d.rawHeights().size(), 36u);
  d.RemoveChangeListener(id);
  d.SetHeights(0, 0, FloatGrid(1, 1, 0.1f));
  EXPECT_EQ(calls, 2);

  LogCapture log;
  d.SetHeightmapResolution(0);
  // Too small a resolution is raised to 2, the least that still spans one cell.
  EXPECT_EQ(d.heightmapResolution(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
