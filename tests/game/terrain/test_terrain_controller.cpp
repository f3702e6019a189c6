/*
 * Drives the terrain controller and the maps generator on small straight tracks and reads back the
 * results. A test lays its path, calls Build to make the scene, then runs controller commands in
 * turn. One size rule runs through the height tests: maps have res cells a side while the height
 * grid has res + 1, so its last row and column have no map cell and end up 0. The later tests look
 * at how noise lowers the road and which layer the preview shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_object.h"
#include "game/terrain/layer_map.h"
#include "game/terrain/maps_generator.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/road_layer_map.h"
#include "game/terrain/road_mask_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"
#include "track_scene_fixture.h"

using engine::LogCapture;
using Quorvel::Crestrun::MapsGenerator;
using Quorvel::Crestrun::TerrainHeightSaveFile;

namespace {

// A grid whose every cell differs: fractions in (0, 1).
engine::FloatGrid Distinct(int side) {
  engine::FloatGrid g(side, side);
  // The values start at 0.001, so no cell is 0 and a zeroed cell can't be taken for a kept one.
  // With side 33 they rise by about 0.0008 a cell, up to about 0.9.
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      g(i, j) = 0.001f + 0.9f * static_cast<float>(i * side + j) / static_cast<float>(side * side);
  return g;
}

}  // namespace

class TerrainControllerTest : public TrackSceneFixture {};

TEST_F(TerrainControllerTest, SetTerrainSizesTheSharedDataFromTheMapResolution) {
  struct Case {
    int resolution;
    int heightSamples;
  };
  for (Case c : {Case{32, 33}, Case{512, 513}}) {
    SCOPED_TRACE(c.resolution);
    engine::Runtime::Reset(true);
    level.mapsResolution = c.resolution;
    level.size = engine::Vector3(300, 25, 200);
    StraightPath(0);
    Build();
    // New data that Build has not touched, so the sizes checked below have to come from
    // SetTerrain.
    auto fresh = std::make_shared<engine::TerrainData>();
    controller().terrainData = fresh;
    controller().SetTerrain();
    EXPECT_EQ(scene.terrain->terrainData(), fresh);
    EXPECT_EQ(fresh->heightmapResolution(), c.heightSamples);
    EXPECT_EQ(fresh->alphamapResolution(), c.resolution);
    EXPECT_EQ(fresh->size(), engine::Vector3(300, 25, 200));
  }
}

TEST_F(TerrainControllerTest, RoadOnFlatGroundAtHeightZeroLeavesTheTerrainFlat) {
  StraightPath(0);
  Build();
  FillHeights(0.5f);
  // Brings the 0.5 down to 0. Without it the ground beside the road would keep 0.5, since the road
  // leaves those cells as they were.
  controller().ResetHeights();
  controller().ApplyRoadHeights();
  const engine::FloatGrid after = Heights();
  for (float h : after.values()) ASSERT_EQ(h, 0.0f);
}

TEST_F(TerrainControllerTest, ApplyRoadHeightsRaisesTheRoadKeepsTheOtherInnerCellsAndZeroesTheBorder) {
  StraightPath(6);  // 6 m of a 20 m high terrain
  Build();
  FillHeights(0.1f);
  controller().ApplyRoadHeights();
  engine::FloatGrid h = Heights();
  const int res = level.mapsResolution;
  // The road height is 6 m of 20 m, so 0.3. The first index runs along z and the second along x: x
  // = 50 of 100 m is column 16 of 32, while column 2 lies near x = 6 m, clear of the road.
  EXPECT_NEAR(h(16, 16), 0.3f, 1e-5f);  // under the road, half way along
  EXPECT_FLOAT_EQ(h(16, 2), 0.1f);      // beside it
  int raised = 0;
  for (int i = 0; i < res; ++i)
    for (int j = 0; j < res; ++j) raised += h(i, j) > 0.2f;
  // The path covers 80 of 100 m, about 26 of the 32 rows, so 100 cells means a band some four
  // cells wide and not a thin line.
  EXPECT_GT(raised, 100);
  // The grid's last row and column lie beyond the road layer: they become 0.
  for (int k = 0; k <= res; ++k) {
    EXPECT_FLOAT_EQ(h(res, k), 0.0f) << "last row, column " << k;
    EXPECT_FLOAT_EQ(h(k, res), 0.0f) << "last column, row " << k;
  }
  EXPECT_FLOAT_EQ(h(res - 1, res - 1), 0.1f);
}

TEST_F(TerrainControllerTest, SavedHeightsLoadBackIntoEveryCellButTheBorder) {
  StraightPath(0);
  Build();
  const engine::FloatGrid original = Distinct(side());
  data().SetHeights(0, 0, original);
  controller().SaveCurrentHeights();

  const std::vector<float>& saved = controller().heightSaveFile->heights;
  const int res = level.mapsResolution;
  // With res = 32 the list is 33 * 33 = 1089 long, but cell (5, 7) sits at 5 * 32 + 7 = 167 and
  // the last inner cell at 1023.
  ASSERT_EQ(saved.size(), static_cast<size_t>(side() * side()));
  // The inner cells keep their stride-res layout that older files use.
  EXPECT_EQ(saved[static_cast<size_t>(5 * res + 7)], original(5, 7));
  EXPECT_EQ(saved[static_cast<size_t>(res * res - 1)], original(res - 1, res - 1));
  // The border is not stored: the entries after the inner cells are 0.
  for (size_t k = static_cast<size_t>(res * res); k < saved.size(); ++k) ASSERT_EQ(saved[k], 0.0f) << k;

  controller().ResetHeights();
  const engine::FloatGrid reset = Heights();
  for (float v : reset.values()) ASSERT_EQ(v, 0.0f);
  controller().LoadHeightsFromFile();
  const engine::FloatGrid loaded = Heights();
  for (int i = 0; i <= res; ++i)
    for (int j = 0; j <= res; ++j)
      ASSERT_EQ(loaded(i, j), i == res || j == res ? 0.0f : original(i, j)) << i << ", " << j;
}

TEST_F(TerrainControllerTest, TheBorderLoadsAsZeroWhateverTheFileHoldsAndShortFilesAreRefused) {
  StraightPath(0);
  Build();
  const int res = level.mapsResolution;
  auto file = std::make_shared<TerrainHeightSaveFile>();
  // Values in the entries after the inner cells are not heights of any cell.
  file->heights.assign(static_cast<size_t>(side() * side()), 0.5f);
  // Three values tell the sources apart: 0.25 is an inner entry, 0.5 a trailing entry and 0.75 the
  // terrain before loading. A border cell of 0 is therefore neither read from the file nor left
  // over.
  for (int i = 0; i < res; ++i)
    for (int j = 0; j < res; ++j) file->heights[static_cast<size_t>(i * res + j)] = 0.25f;
  controller().heightSaveFile = file;
  FillHeights(0.75f);
  controller().LoadHeightsFromFile();
  engine::FloatGrid h = Heights();
  EXPECT_FLOAT_EQ(h(3, 4), 0.25f);
  EXPECT_FLOAT_EQ(h(res, 4), 0.0f);
  EXPECT_FLOAT_EQ(h(4, res), 0.0f);

  // Exactly res² entries loads the same way.
  file->heights.resize(static_cast<size_t>(res * res));
  FillHeights(0.75f);
  controller().LoadHeightsFromFile();
  EXPECT_FLOAT_EQ(Heights()(res - 1, res - 1), 0.25f);
  EXPECT_FLOAT_EQ(Heights()(res, res), 0.0f);

  // One entry short of the inner cells, 1023 for 32 * 32, is refused as a whole: one error is
  // logged and no cell changes.
  file->heights.resize(static_cast<size_t>(res * res - 1));
  FillHeights(0.75f);
  LogCapture log;
  controller().LoadHeightsFromFile();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  const engine::FloatGrid kept = Heights();
  for (float v : kept.values()) ASSERT_EQ(v, 0.75f);
}

TEST_F(TerrainControllerTest, HeightCommandsOnAnUnsizedTerrainLogAndChangeNothing) {
  StraightPath(6);
  Build();
  data().SetHeightmapResolution(9);  // smaller than the maps need
  data().SetHeights(0, 0, engine::FloatGrid(9, 9, 0.5f));
  for (auto command : {&Quorvel::Crestrun::TerrainController::ApplyRoadHeights,
                       &Quorvel::Crestrun::TerrainController::SaveCurrentHeights}) {
    // Each command gets its own capture, so an error from the first can't count for the second.
    LogCapture log;
    (controller().*command)();
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  }
  const engine::FloatGrid kept = data().GetHeights(0, 0, 9, 9);
  for (float v : kept.values()) ASSERT_EQ(v, 0.5f);
  EXPECT_TRUE(controller().heightSaveFile->heights.empty());
}

class MapsGeneratorTest : public TrackSceneFixture {
 protected:
  // The road height layer of a raised straight road; node 0 starts a rough stretch when asked.
  engine::FloatGrid RoadLayer(float noiseStrength, float mixStrength, bool rough) {
    // A test may call this more than once, so each call starts from a cleared runtime.
    // StraightPath makes new nodes, which drops a rough stretch left by an earlier call; the noise
    // fields must be set after it and before Build.
    engine::Runtime::Reset(true);
    StraightPath(6);
    level.noiseMixStrength = mixStrength;
    if (rough) {
      level.nodes[0].noise = true;
      level.nodes[0].noiseSettings.strength = noiseStrength;
      level.nodes[0].noiseSettings.baseScale = 0.2f;
      level.nodes[0].noiseSettings.scale = 2.0f;
      level.nodes[0].noiseSettings.stepsCount = 3;
      level.nodes[0].noiseSettings.seed = 5;
    }
    Build();
    controller().ApplyRoadHeights();
    return Heights();
  }
};

TEST_F(MapsGeneratorTest, ANoiseLayerOfZerosLeavesTheRoadHeightsUnchanged) {
  const engine::FloatGrid smooth = RoadLayer(0, 0, false);
  // The mix strength scales the noise, so 25 times 0 is still 0 and the heights must match
  // exactly, without a tolerance.
  for (float mix : {0.0f, 1.0f, 25.0f}) {
    SCOPED_TRACE(mix);
    EXPECT_EQ(RoadLayer(0.0f, mix, true).values(), smooth.values());
  }
}

TEST_F(MapsGeneratorTest, NoiseLowersTheRoadOfTheRoughStretchByTheMixStrength) {
  const engine::FloatGrid smooth = RoadLayer(0, 0, false);
  // The returned heights are not needed; the call leaves its layers in scene.maps, where the next
  // lines read them.
  RoadLayer(1.0f, 0.1f, true);
  const auto& noise = *scene.maps->nodesNoiseMap()->map();
  const auto& painted = *scene.maps->roadHeightMap()->map();
  int lowered = 0;
  for (int i = 0; i < level.mapsResolution; ++i)
    for (int j = 0; j < level.mapsResolution; ++j) {
      // Off the road there is nothing to compare. On it, a noise of 0.5 at mix 0.1 takes off 0.05,
      // so 0.3 becomes 0.25.
      if (smooth(i, j) <= 0.01f) continue;
      EXPECT_NEAR(painted(i, j), smooth(i, j) - noise(i, j) * 0.1f, 1e-6f);
      lowered += noise(i, j) > 0.0f;
    }
  // A noise layer of zeros would pass the comparison above without lowering anything, so at least
  // one cell must have real noise.
  EXPECT_GT(lowered, 0);
}

TEST_F(MapsGeneratorTest, DisplayLayerPutsTheChosenLayerOnThePreviewSurface) {
  using Layer = MapsGenerator::DisplayLayerType;
  StraightPath(6);
  Build();
  engine::SceneObject* surface = engine::SceneObject::Create("Preview");
  auto* renderer = surface->Add<engine::MeshDrawer>(engine::Material::Create());
  scene.maps->testerMeshRenderer = renderer;
  controller().ApplyRoadHeights();
  MapsGenerator& maps = *scene.maps;
  struct Case {
    Layer layer;
    const Quorvel::Crestrun::LayerMap* shown;
  };
  for (Case c : {Case{Layer::None, nullptr}, Case{Layer::RoadHeight, maps.roadHeightMap().get()},
                 Case{Layer::RoadMask, maps.roadMaskMap().get()}, Case{Layer::NodesNoiseMask, nullptr},
                 Case{Layer::NodesNoise, maps.nodesNoiseMap().get()}}) {
    SCOPED_TRACE(static_cast<int>(c.layer));
    // Cleared for each case, so a texture set by the one before can't pass for this one's.
    renderer->sharedMaterial()->mainTexture = nullptr;
    maps.displayLayer = c.layer;
    maps.DisplayLayer();
    std::shared_ptr<engine::TextureBase> expected;
    if (c.shown) expected = c.shown->texture();
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture, expected);
  }
  // This layer has no map, which is why its case above expects an empty texture, just like None.
  EXPECT_EQ(maps.nodesNoiseMaskMap(), nullptr);
}
