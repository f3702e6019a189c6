/*
 * Checks how road layers are painted along stretches, the pieces of a path between one node and
 * the next. The fixture lays a straight road of four nodes, steps one frame, then keeps the path
 * and node list that the tests share. One layer turns a list of start nodes into a mask grid,
 * while the other pairs start nodes with noise segments and paints filter values through its
 * stamps. Tests look either at the raw paint points or at generated grids, compared with
 * single-stretch grids, an empty grid or a separately built filter.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/noise_filter_factory.h"
#include "game/terrain/road_mask_by_nodes_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"
#include "terrain_fixture.h"

using engine::Ref;
using engine::Runtime;
using engine::Vector3;
using namespace Quorvel::Crestrun;

namespace {

// One hundred world units over one hundred cells makes a cell one unit wide, so a node at x = 30
// has normalized position 0.30 and falls on column 30, while z picks the row.
const Vector3 kNodeRegion(100, 20, 100);
constexpr int kMapSize = 100;

std::shared_ptr<RoadSettings> Road(int resolution) {
  auto s = std::make_shared<RoadSettings>();
  s->roadWidthMin = 0.06f;
  s->pathResolution = resolution;
  s->falloffCurve = engine::Curve::Linear(0, 0, 1, 0);  // full value over the whole stamp
  return s;
}

std::shared_ptr<NoiseSettings> Rough(int seed, float strength, float offset) {
  auto s = std::make_shared<NoiseSettings>();
  s->seed = seed;
  s->baseScale = 0.15f;
  s->scale = 2.0f;
  s->stepsCount = 3;
  s->strength = strength;
  s->valueOffset = offset;
  return s;
}

}  // namespace

class NodeLayersTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // A straight road along x at z = 50; node 3 doubles back so stretch 2 runs backwards.
    AddNodes({{10, 4, 50}, {30, 4, 50}, {55, 4, 50}, {80, 4, 50}});
    Runtime::Step(1.0f / 60.0f);
    path = creator->sharedPath();
    nodes = generator->GetNodes();
  }

  NodeNoiseSegment* Segment(int node, std::shared_ptr<NoiseSettings> settings) {
    auto* segment = nodesParent->GetChild(node)->sceneObject()->Add<NodeNoiseSegment>();
    segment->noiseSettings = std::move(settings);
    return segment;
  }

  FloatGrid Noise(const std::vector<int>& indices, const std::vector<Ref<NodeNoiseSegment>>& segments,
                  int resolution = 100) {
    // A new layer for each call keeps one result from affecting the next, and returning by value
    // copies the grid before the layer goes away.
    RoadNoiseLayerMap layer(kNodeRegion, kMapSize, Road(resolution), path);
    return *layer.GenerateMap(indices, nodes, segments);
  }

  std::shared_ptr<const engine::VertexPath> path;
  std::vector<Ref<PathNode>> nodes;
};

TEST_F(NodeLayersTest, StretchPointsAreTwiceAsDenseInTheNoiseLayer) {
  auto settings = Road(100);
  RoadMaskByNodesLayerMap mask(kNodeRegion, kMapSize, settings, path);
  RoadNoiseLayerMap noise(kNodeRegion, kMapSize, settings, path);
  float t0 = path->GetClosestTimeOnPath({30, 4, 50}), t1 = path->GetClosestTimeOnPath({55, 4, 50});
  // The stretch is 25 of the road's 70 units, so with time proportional to distance this is
  // round(35.7) = 36 mask points, and 72 noise points.
  int n = engine::math::RoundToInt((t1 - t0) * 100.0f);
  ASSERT_GT(n, 0);
  auto maskPoints = mask.CreatePaintPoints(*path, std::vector<int>{1}, nodes);
  auto noisePoints = noise.CreatePaintPoints(*path, 1, nodes);
  ASSERT_EQ(maskPoints.size(), static_cast<size_t>(n));
  ASSERT_EQ(noisePoints.size(), static_cast<size_t>(2 * n));
  // Both start at node 1 and stop short of node 2.
  EXPECT_NEAR(maskPoints.front().normalizedPosition.y, 0.30f, 1e-3f);
  EXPECT_NEAR(noisePoints.front().normalizedPosition.y, 0.30f, 1e-3f);
  // With 72 points the spacing is about 0.35 units, which puts the last one near x = 54.65,
  // between these bounds.
  EXPECT_LT(noisePoints.back().normalizedPosition.y, 0.55f);
  EXPECT_GT(noisePoints.back().normalizedPosition.y, 0.54f);
  // Stretches listed together follow one another; the last node starts none.
  EXPECT_EQ(mask.CreatePaintPoints(*path, std::vector<int>{0, 1, 3}, nodes).size(),
            mask.CreatePaintPoints(*path, std::vector<int>{0}, nodes).size() + maskPoints.size());
  EXPECT_TRUE(noise.CreatePaintPoints(*path, 3, nodes).empty());
}

TEST_F(NodeLayersTest, AStretchRunningBackwardsHasNoPoints) {
  // Node 3 now projects to an earlier time than node 2 at x = 55, so the stretch has negative
  // length and must give an empty list.
  nodesParent->GetChild(3)->SetPosition({40, 4, 50});
  RoadNoiseLayerMap noise(kNodeRegion, kMapSize, Road(100), path);
  EXPECT_TRUE(noise.CreatePaintPoints(*path, 2, nodes).empty());
}

TEST_F(NodeLayersTest, NoSegmentsOrSilentNoiseGiveAnAllZeroLayer) {
  EXPECT_EQ(Noise({}, {}), FloatGrid(kMapSize, kMapSize));
  EXPECT_EQ(Noise({1}, {Segment(1, Rough(3, 0.0f, 0.0f))}), FloatGrid(kMapSize, kMapSize));
  // Negative filter values leave cells at 0.
  EXPECT_EQ(Noise({1}, {Segment(1, Rough(3, 0.0f, -0.3f))}), FloatGrid(kMapSize, kMapSize));
}

TEST_F(NodeLayersTest, NoiseIsSampledAtCellIndicesAndMaskedToTheStretch) {
  auto settings = Rough(9, 1.0f, 0.0f);
  FloatGrid map = Noise({1}, {Segment(1, settings)});
  auto reference = NoiseFilterFactory::CreateNoiseFilter(settings);
  int painted = 0;
  for (int r = 0; r < kMapSize; ++r)
    for (int c = 0; c < kMapSize; ++c) {
      if (map(r, c) == 0.0f) continue;
      ++painted;
      // The mask is 1 on the whole stamp here, so each cell is the filter at (row, 0, column).
      ASSERT_FLOAT_EQ(map(r, c), reference->Evaluate(Vector3(static_cast<float>(r), 0.0f, static_cast<float>(c))));
      // The stamp is 0.06 * 100 = 6 cells wide, reaching three cells below its centre and two
      // above. Around z = 50 that allows rows 47 to 52, and along the stretch columns 27 to 57.
      ASSERT_GE(c, 30 - 3);
      ASSERT_LE(c, 55 + 2);
      ASSERT_GE(r, 47);
      ASSERT_LE(r, 52);
    }
  // Guards against a grid so empty that the checks in the loop hardly ran.
  EXPECT_GT(painted, 100);
}

TEST_F(NodeLayersTest, OverlappingStretchesKeepTheLargerValue) {
  auto first = Segment(0, Rough(1, 1.0f, 0.0f));
  auto second = Segment(1, Rough(2, 0.8f, 0.1f));
  // Stamps of stretch 0 spill past node 1 and those of stretch 1 begin before it, so both paint a
  // few columns around x = 30.
  FloatGrid a = Noise({0}, {first}), b = Noise({1}, {second}), both = Noise({0, 1}, {first, second});
  int overlap = 0;
  for (int r = 0; r < kMapSize; ++r)
    for (int c = 0; c < kMapSize; ++c) {
      ASSERT_FLOAT_EQ(both(r, c), std::max(a(r, c), b(r, c))) << r << "," << c;
      overlap += a(r, c) > 0.0f && b(r, c) > 0.0f;
    }
  EXPECT_GT(overlap, 0);
}

TEST_F(NodeLayersTest, ASegmentOnTheLastNodePaintsNothingAndStopsNothing) {
  auto last = Segment(3, Rough(5, 1.0f, 0.2f));
  auto first = Segment(0, Rough(6, 1.0f, 0.0f));
  EXPECT_EQ(Noise({3}, {last}), FloatGrid(kMapSize, kMapSize));
  // The last node comes first in the list, so this fails if its missing stretch ends the loop
  // instead of being skipped.
  EXPECT_EQ(Noise({3, 0}, {last, first}), Noise({0}, {first}));
}

TEST_F(NodeLayersTest, MismatchedListsPaintOnlyTheMatchingPairs) {
  // The capture must exist before the mismatched call, or the message would be logged unseen.
  engine::LogCapture log;
  auto first = Segment(0, Rough(6, 1.0f, 0.0f));
  EXPECT_EQ(Noise({0, 1}, {first}), Noise({0}, {first}));
  EXPECT_TRUE(log.ContainsFragment("noise segments"));
}

TEST_F(NodeLayersTest, NodeRoadMaskCoversOnlyTheListedStretches) {
  RoadMaskByNodesLayerMap layer(kNodeRegion, kMapSize, Road(100), path);
  const FloatGrid& map = *layer.GenerateMap(std::vector<int>{2}, nodes);
  // Column 60 lies in stretch 2 (x 55 to 80), while columns 40 and 20 lie in stretches 1 and 0,
  // which are not listed.
  EXPECT_EQ(map(50, 60), 1.0f);
  EXPECT_EQ(map(50, 40), 0.0f);
  EXPECT_EQ(map(50, 20), 0.0f);
  // Its own four-argument generation is the plain mask rule.
  auto plain =
      layer.GenerateMap(kMapSize, {LayerMap::PaintPoint({0.5f, 0.5f}, 0.0f, 1.0f)}, *layer.settings(), nullptr);
  EXPECT_EQ((*plain)(50, 50), 1.0f);
}
