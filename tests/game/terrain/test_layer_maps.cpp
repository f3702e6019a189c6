/*
 * Checks how paths are turned into square stamps on a grid, and how the grids become textures and
 * brushes. A path is sampled into paint points, each point becomes a stamp whose size comes from
 * the road width, the map size and the point's scale, and the falloff curve decides how much of
 * the old cell value survives. Many tests pass paint points straight to GenerateMap, so a null
 * path is fine there. Mask layers paint into a grid of their own, while the height layer writes
 * into the grid it was given. Rows follow world z and columns follow world x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/terrain/road_layer_map.h"
#include "game/terrain/road_mask_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"

using engine::Curve;
using engine::Vector2;
using engine::Vector3;
using engine::VertexPath;
using namespace Quorvel::Crestrun;
using PaintPoint = LayerMap::PaintPoint;

namespace {

// The default curve is 0 from −2 to 2, so nothing of the old value survives and a stamp is a
// hard-edged square. The range must reach below 0, because a corner lies at about 1.41 radii and
// is looked up near −0.41.
std::shared_ptr<RoadSettings> Road(float widthMin, int resolution, Curve falloff = Curve::Constant(-2, 2, 0)) {
  auto s = std::make_shared<RoadSettings>();
  s->roadWidthMin = widthMin;
  s->roadWidthMax = widthMin * 2.0f;
  s->pathResolution = resolution;
  s->falloffCurve = std::move(falloff);
  return s;
}

std::shared_ptr<const VertexPath> Line(Vector3 from, Vector3 to) {
  engine::BezierPath bezier({from, to});
  return std::make_shared<const VertexPath>(bezier);
}

// Width, height and length of the region: a path height of 5 normalizes to 5 / 20 = 0.25, and x or
// z of 50 to 0.5.
const Vector3 kRegion(100, 20, 100);

// Bounds (inclusive) of the cells above `threshold`.
struct Box {
  // With nothing painted the minimums stay huge and the maximums at −1, so check count before
  // trusting the bounds.
  int rowMin = 1 << 30, rowMax = -1, colMin = 1 << 30, colMax = -1, count = 0;
};
// The comparison is strict, so passing a grid's fill value as the threshold counts just the cells
// raised above it.
Box Painted(const FloatGrid& g, float threshold = 0.0f) {
  Box b;
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c)
      if (g(r, c) > threshold) {
        b.rowMin = std::min(b.rowMin, r), b.rowMax = std::max(b.rowMax, r);
        b.colMin = std::min(b.colMin, c), b.colMax = std::max(b.colMax, c);
        ++b.count;
      }
  return b;
}

}  // namespace

TEST(RoadLayers, BrushSizesRoundHalvesToEven) {
  struct Case {
    float widthMin;
    int mapSize, brush;
  };
  // Products before rounding: 10.24, 2.5, 3.5, 0 and 20.48. The two halves go to the even
  // neighbour, 2 and 4; rounding halves up would give 3 for the first of them.
  const Case cases[] = {{0.02f, 512, 10}, {0.005f, 500, 2}, {0.007f, 500, 4}, {0.0f, 512, 0}, {0.02f, 1024, 20}};
  for (const Case& c : cases) {
    auto s = Road(c.widthMin, 10);
    RoadMaskLayerMap mask(kRegion, c.mapSize, s, nullptr);
    RoadLayerMap height(kRegion, c.mapSize, s, nullptr, nullptr);
    EXPECT_EQ(mask.brushSize(), c.brush) << c.widthMin << " at " << c.mapSize;
    EXPECT_EQ(height.brushSize(), c.brush);
    EXPECT_EQ(mask.brushSizeMax(), engine::math::RoundToInt(c.widthMin * 2.0f * static_cast<float>(c.mapSize)));
  }
}

TEST(RoadLayers, AScaleOneStampCoversMinusFiveToFourAtWidthTwoPercentOf512) {
  // A falloff of 0 everywhere writes the full value over the whole square, corners included.
  RoadMaskLayerMap layer(kRegion, 512, Road(0.02f, 1), nullptr);
  // The first coordinate picks the row and the second the column, so (0.5, 0.25) is centred on row
  // 256, column 128. The radius is round(10 × 0.5 × 1) = 5, and the offsets run from −5 to 4,
  // which makes 10 × 10 = 100 cells.
  auto grid = layer.GenerateMap(512, {PaintPoint({0.5f, 0.25f}, 0.0f, 1.0f)}, *layer.settings(), nullptr);
  Box b = Painted(*grid);
  EXPECT_EQ(b.rowMin, 256 - 5);
  EXPECT_EQ(b.rowMax, 256 + 4);
  EXPECT_EQ(b.colMin, 128 - 5);
  EXPECT_EQ(b.colMax, 128 + 4);
  EXPECT_EQ(b.count, 100);
  EXPECT_EQ((*grid)(251, 123), 1.0f);

  // The scale multiplies the radius: round(10 × 0.5 × 1.5) = round(7.5) = 8.
  auto wide = layer.GenerateMap(512, {PaintPoint({0.5f, 0.5f}, 0.0f, 1.5f)}, *layer.settings(), nullptr);
  EXPECT_EQ(Painted(*wide).count, 16 * 16);
  // round(10 × 0.5 × 0.05) = round(0.25) = 0, and a radius of 0 covers no cells instead of one.
  auto none = layer.GenerateMap(512, {PaintPoint({0.5f, 0.5f}, 0.0f, 0.05f)}, *layer.settings(), nullptr);
  EXPECT_EQ(Painted(*none).count, 0);
}

TEST(RoadLayers, TheFalloffCurveIsReadAtOneMinusDistanceOverRadius) {
  // Weight = distance / radius: full value at the centre, nothing kept from the rim outwards.
  RoadMaskLayerMap layer(kRegion, 64, Road(10.0f / 64.0f, 1, Curve::Linear(0, 1, 1, 0)), nullptr);
  // The table below holds for a radius of 5 only, so the test stops here if the brush size
  // differs.
  ASSERT_EQ(layer.brushSize(), 10);
  auto grid = layer.GenerateMap(64, {PaintPoint({0.5f, 0.5f}, 0.0f, 1.0f)}, *layer.settings(), nullptr);
  struct Case {
    int dr, dc;
    float value;
  };
  // With radius 5 the value is 1 − distance / 5: offset (0, −3) gives 0.4, (−4, 0) gives 0.2, and
  // (3, 4) is exactly on the rim at 0. The corner (−5, −5) lies beyond the rim and must stay at 0
  // instead of going negative.
  const Case cases[] = {{0, 0, 1.0f},  {0, -3, 0.4f},  {3, 4, 0.0f},
                        {-4, 0, 0.2f}, {-5, -5, 0.0f}, {1, 1, 1.0f - 0.28284271f}};
  for (const Case& c : cases) EXPECT_NEAR((*grid)(32 + c.dr, 32 + c.dc), c.value, 1e-5f) << c.dr << "," << c.dc;
}

TEST(RoadLayers, HeightLayerBlendsTheRoadHeightIntoTheCallersGridInPlace) {
  // The grid has one row and column more than the map size of 64, and is filled with 0.3 so that
  // untouched cells can be told from painted ones.
  auto existing = std::make_shared<FloatGrid>(65, 65, 0.3f);
  RoadLayerMap layer(kRegion, 64, Road(10.0f / 64.0f, 1), nullptr, existing);
  // Later stamps are blended over earlier ones; a point on the far border is cut off by the
  // bounds test, which uses the map size, so the grid's extra row and column stay untouched.
  std::vector<PaintPoint> points = {PaintPoint({0.5f, 0.5f}, 0.8f, 1.0f), PaintPoint({0.5f, 0.5f}, 0.6f, 1.0f),
                                    PaintPoint({1.0f, 1.0f}, 0.9f, 1.0f)};
  auto result = layer.GenerateMap(64, points, *layer.settings(), nullptr);
  EXPECT_EQ(result, existing);
  EXPECT_FLOAT_EQ((*existing)(32, 32), 0.6f);
  // Row 27, column 36 is a corner of the centre stamp, which covers 27 to 36 both ways. The far
  // stamp is centred on cell 64 and would cover 59 to 68, but is cut to 59 to 63.
  EXPECT_FLOAT_EQ((*existing)(27, 36), 0.6f);
  EXPECT_FLOAT_EQ((*existing)(40, 40), 0.3f);
  EXPECT_FLOAT_EQ((*existing)(59, 59), 0.9f);
  EXPECT_FLOAT_EQ((*existing)(63, 63), 0.9f);
  EXPECT_FLOAT_EQ((*existing)(58, 63), 0.3f);
  for (int i = 0; i < 65; ++i) {
    EXPECT_FLOAT_EQ((*existing)(64, i), 0.3f);
    EXPECT_FLOAT_EQ((*existing)(i, 64), 0.3f);
  }
}

TEST(RoadLayers, PathResolutionZeroLeavesHeightsAloneAndTheMaskEmpty) {
  auto path = Line({10, 5, 50}, {90, 5, 50});
  auto existing = std::make_shared<FloatGrid>(33, 33, 0.4f);
  FloatGrid before = *existing;
  // Resolution 0 yields no paint points. The height layer hands back the caller's grid unchanged,
  // while the mask layer still creates its 32 × 32 map, so later readers find a map and not null.
  RoadLayerMap height(kRegion, 32, Road(0.1f, 0), path, existing);
  EXPECT_EQ(height.GenerateMap(), existing);
  EXPECT_EQ(*existing, before);
  RoadMaskLayerMap mask(kRegion, 32, Road(0.1f, 0), path);
  EXPECT_EQ(Painted(*mask.GenerateMap()).count, 0);
  EXPECT_EQ(mask.map()->rows(), 32);
}

TEST(RoadLayers, PaintPointsSampleTheWholePathWithoutItsEndAndClampToTheRegion) {
  // Runs from x = −50 to x = 150 at twice the region's height, z = 20.
  auto path = Line({-50, 40, 20}, {150, 40, 20});
  RoadMaskLayerMap layer(kRegion, 64, Road(0.1f, 8), path);
  std::vector<PaintPoint> points = layer.CreatePaintPoints(*path);
  ASSERT_EQ(points.size(), 8u);
  for (size_t i = 0; i < points.size(); ++i) {
    // Eight samples over 200 m lie 25 m apart, from −50 to 125; the end at 150 is left out.
    // Positions are clamped to 0..1, so −50 and −25 both become 0, but the height is not: 40 / 20
    // stays 2.
    float x = -50.0f + 200.0f * static_cast<float>(i) / 8.0f;
    EXPECT_NEAR(points[i].normalizedPosition.x, 0.2f, 1e-5f) << i;
    EXPECT_NEAR(points[i].normalizedPosition.y, std::clamp(x / 100.0f, 0.0f, 1.0f), 1e-4f) << i;
    EXPECT_NEAR(points[i].normalizedHeight, 2.0f, 1e-5f) << i;
    EXPECT_FLOAT_EQ(points[i].scale, 1.0f);
  }
  // Off-region points are centred on the border and their stamps cut off there.
  auto grid = layer.GenerateMap();
  Box b = Painted(*grid);
  EXPECT_EQ(b.colMin, 0);
  EXPECT_EQ(b.colMax, 63);
  // The brush is round(6.4) = 6 and the radius 3; z = 20 falls on row round(12.8) = 13, so rows 10
  // to 15 are painted.
  EXPECT_EQ(b.rowMin, 13 - 3);
  EXPECT_EQ(b.rowMax, 13 + 2);
}

TEST(RoadLayers, TheMaskFollowsThePathAndItsAnchorScales) {
  engine::BezierPath bezier({{10, 0, 50}, {90, 0, 50}});
  bezier.SetAnchorScale(1, 3.0f);
  auto path = std::make_shared<const VertexPath>(bezier);
  // 200 samples over 80 columns put stamps 0.4 cells apart, so the road has no gaps. The width is
  // 4 cells at scale 1 and grows towards 12 at the second anchor's scale of 3.
  RoadMaskLayerMap layer(kRegion, 100, Road(0.04f, 200), path);
  auto grid = layer.GenerateMap();
  // The road runs along row 50; it widens from the first anchor to the second.
  for (int col = 12; col < 88; col += 5) EXPECT_EQ((*grid)(50, col), 1.0f) << col;
  auto width = [&](int col) {
    int n = 0;
    for (int r = 0; r < 100; ++r) n += (*grid)(r, col) > 0.0f;
    return n;
  };
  EXPECT_EQ(width(12), 4);
  EXPECT_GT(width(85), 10);
  // The road runs along row 50, from column 10 to 90. With rows and columns swapped, this cell
  // would be painted.
  EXPECT_EQ((*grid)(10, 50), 0.0f);
}

TEST(RoadLayers, InvertTwiceRestoresTheValuesInANewGrid) {
  RoadMaskLayerMap layer(kRegion, 64, Road(0.1f, 50, Curve::Linear(0, 1, 1, 0)), Line({5, 0, 5}, {95, 0, 60}));
  auto original = layer.GenerateMap();
  // A copy of the values, not another pointer, so the comparison does not depend on what inverting
  // does to the layer's grid.
  FloatGrid values = *original;
  auto once = layer.InvertMap();
  EXPECT_NE(once, original);
  EXPECT_FLOAT_EQ((*once)(0, 63), 1.0f - values(0, 63));
  // Each call works on the layer's current map and puts a new grid in its place, so the second
  // call undoes the first: 1 − (1 − v) = v, up to float rounding.
  auto twice = layer.InvertMap();
  EXPECT_NE(twice, once);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) ASSERT_NEAR((*twice)(r, c), values(r, c), 1e-6f);
}

TEST(RoadLayers, BadInputIsReportedAndPaintsNothing) {
  engine::LogCapture log;
  LayerMapSettings plain;
  plain.pathResolution = 4;
  auto existing = std::make_shared<FloatGrid>(9, 9, 0.5f);
  RoadLayerMap height(kRegion, 8, Road(0.5f, 4), nullptr, existing);
  // The settings passed here are the plain base type, without the road widths and falloff the
  // layer needs. It reports this and returns the grid untouched; a stamp of height 1 would have
  // lifted cells above 0.5.
  EXPECT_EQ(height.GenerateMap(8, {PaintPoint({0.5f, 0.5f}, 1.0f, 1.0f)}, plain, nullptr), existing);
  EXPECT_EQ(Painted(*existing, 0.5f).count, 0);

  // A height grid smaller than the map.
  auto small = std::make_shared<FloatGrid>(4, 4, 0.5f);
  RoadLayerMap tooSmall(kRegion, 8, Road(0.5f, 4), nullptr, small);
  // A 4 × 4 grid cannot take stamps bounded by a map size of 8, so the layer must refuse before
  // writing past the grid's end.
  EXPECT_EQ(tooSmall.GenerateMap(8, {PaintPoint({0.5f, 0.5f}, 1.0f, 1.0f)}, *tooSmall.settings(), nullptr), small);
  EXPECT_EQ(Painted(*small, 0.5f).count, 0);

  // A flat region, a missing path and broken points.
  RoadMaskLayerMap flat({100, 0, 100}, 8, Road(0.5f, 4), Line({0, 0, 0}, {50, 0, 50}));
  EXPECT_EQ(Painted(*flat.GenerateMap()).count, 0);
  RoadMaskLayerMap pathless(kRegion, 8, Road(0.5f, 4), nullptr);
  EXPECT_EQ(Painted(*pathless.GenerateMap()).count, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN position has no cell, and a scale of 1e30 gives a radius far outside the integer range;
  // both points are dropped before painting.
  auto broken = pathless.GenerateMap(8, {PaintPoint({nan, 0.5f}, 0.0f, 1.0f), PaintPoint({0.5f, 0.5f}, 0.0f, 1e30f)},
                                     *pathless.settings(), nullptr);
  EXPECT_EQ(Painted(*broken).count, 0);
  EXPECT_GE(log.Count(engine::LogLevel::Error), 4);
}

TEST(LayerMapPreview, AMaskShowsWhiteOpaqueRoadOnTransparentBlackWithColumnsAsLines) {
  // One stamp centred on row 10, column 40.
  engine::BezierPath bezier({{40, 0, 10}, {40.001f, 0, 10}});
  auto path = std::make_shared<const VertexPath>(bezier);
  RoadMaskLayerMap layer({64, 10, 64}, 64, Road(4.0f / 64.0f, 1), path);
  layer.GenerateMap();
  ASSERT_EQ((*layer.map())(10, 40), 1.0f);
  const auto& texture = layer.texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->height(), 64);
  // Texture column c of line r shows cell [c, r].
  EXPECT_EQ(texture->GetPixel32(10, 40), (engine::Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(texture->GetPixel32(40, 10), (engine::Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(texture->GetPixel32(0, 0), (engine::Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(layer.GetMapAsTexture(3)->width(), 2);
}

TEST(LayerMapPreview, AskingForAPreviewFirstGeneratesTheMapOnce) {
  RoadMaskLayerMap mask(kRegion, 16, Road(0.25f, 4), Line({0, 0, 50}, {100, 0, 50}));
  // No map exists until something asks for one; the preview request below generates it as a side
  // effect.
  ASSERT_EQ(mask.map(), nullptr);
  ASSERT_NE(mask.GetMapAsTexture(), nullptr);
  ASSERT_NE(mask.map(), nullptr);
  EXPECT_GT(Painted(*mask.map()).count, 0);
  // A layer without painting of its own ends with an all-zero map instead of asking forever.
  RoadNoiseLayerMap noise(kRegion, 16, Road(0.25f, 4), Line({0, 0, 50}, {100, 0, 50}));
  ASSERT_NE(noise.GetMapAsTexture(), nullptr);
  // The noise layer paints nothing, yet it must store a zero grid: a map left null would make the
  // preview request generate again without end.
  EXPECT_EQ(*noise.map(), FloatGrid(16, 16));
}

TEST(LayerMapBrushes, SamplingScalesTheBrushByItsWidth) {
  engine::Texture brush(4, 4);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) brush.SetPixel(x, y, engine::Color(0.1f * x + 0.01f * y, 0, 0, 1));
  FloatGrid grid = LayerMap::SampleBrush(brush, 2);
  // Shrinking 4 pixels to 2 reads every second one: grid cell (1, 1) takes pixel (2, 2), 0.2 +
  // 0.02 = 0.22. The grid's first index is the texture's x.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) EXPECT_NEAR(grid(c, r), 0.2f * c + 0.02f * r, 3e-3f) << c << "," << r;
}

TEST(LayerMapBrushes, RotationDrawsThroughTheMaterialWithTheAngleAndRestoresTheTarget) {
  engine::Texture brush(8, 8);
  auto material = engine::Material::Create(engine::ShaderKind::Unlit);
  material->blit = [](Vector2, const engine::TextureBase&, const engine::Material& m) {
    return engine::Color(m.GetFloat("_Angle") / 360.0f, 0, 0, 1);
  };
  engine::RenderTarget* before = engine::RenderTarget::active;
  auto rotated = LayerMap::RotateBrush(brush, *material, 90.0f);
  // Drawing switches the global render target; leaving it switched would send later drawing into
  // the brush.
  EXPECT_EQ(engine::RenderTarget::active, before);
  ASSERT_EQ(rotated->width(), 8);
  EXPECT_NEAR(rotated->GetPixel(3, 5).r, 0.25f, 3e-3f);
}

// The height layer on a grid large enough to be painted by several threads gives, cell for cell,
// what one stamp after another over the whole grid gives: overlapping stamps of different heights
// blend in path order, stamps cut by the border and stamps straddling the threads' row bands
// included.
TEST(RoadLayers, ABigGridPaintsExactlyAsOneStampAfterAnother) {
  const int size = 512;
  auto settings = Road(0.05f, 1, Curve::EaseInOut(0, 1, 1, 0));
  std::vector<PaintPoint> points;
  for (int i = 0; i < 300; ++i) {
    const float t = static_cast<float>(i) / 300.0f;
    // A loop that crosses itself and runs off the region's edge, with changing heights and scales.
    points.emplace_back(Vector2(0.5f + 0.55f * std::sin(6.2831853f * t), 0.5f + 0.45f * std::sin(12.566371f * t)),
                        0.2f + 0.6f * t, 0.5f + 1.5f * t);
  }
  auto painted = std::make_shared<FloatGrid>(size + 1, size + 1, 0.35f);
  RoadLayerMap layer(kRegion, size, settings, nullptr, painted);
  layer.GenerateMap(size, points, *settings, nullptr);

  FloatGrid expected(size + 1, size + 1, 0.35f);
  const int brush = layer.brushSize();
  for (const PaintPoint& p : points) {
    const int cr = engine::math::RoundToInt(p.normalizedPosition.x * size);
    const int cc = engine::math::RoundToInt(p.normalizedPosition.y * size);
    // The brush is round(25.6) = 26, so the radius runs from 6 at scale 0.5 to 26 near scale 2,
    // and the division by r below is never by zero.
    const int r = engine::math::RoundToInt(static_cast<float>(brush) * 0.5f * p.scale);
    for (int dr = -r; dr < r; ++dr)
      for (int dc = -r; dc < r; ++dc) {
        const int row = cr + dr, col = cc + dc;
        if (row < 0 || row >= size || col < 0 || col >= size) continue;
        const float w = settings->falloffCurve.Evaluate(1.0f - std::sqrt(static_cast<float>(dr * dr + dc * dc)) / r);
        float& cell = expected(row, col);
        // Blending depends on order: a later stamp works on what earlier ones left, so bands
        // painted by different threads must still apply their stamps in path order.
        cell = p.normalizedHeight + (cell - p.normalizedHeight) * std::clamp(w, 0.0f, 1.0f);
      }
  }
  // Compares without a tolerance, so the layer has to do the same float operations in the same
  // order as this loop; even an equivalent rewrite of the formula could differ in the last bit.
  EXPECT_TRUE(*painted == expected);
}
