#pragma once
// Shared set-up for the terrain controller, environment placer and track prop tests: a small
// track level built into an authoring scene, with its path already made, and an empty template
// registry to register the level's props in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/random.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_data.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/template.h"
#include "game/terrain/terrain_controller.h"
#include "game/terrain/track_level.h"
#include "tests/game/placers/placers_fixture.h"

class TrackSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset(true);
    engine::Random::InitState(7);
    level.size = engine::Vector3(100, 20, 100);
    level.mapsResolution = 32;
    level.roadSettings.pathResolution = 400;
    level.roadSettings.roadWidthMin = 0.25f;
    level.roadSettings.roadWidthMax = 0.3f;
    // Full weight to the road inside the stamp: every covered cell takes the path height.
    level.roadSettings.falloffCurve = engine::Curve::Constant(-2, 2, 0);
    engine::TemplateRegistry::Clear();
  }
  void TearDown() override {
    engine::TemplateRegistry::Clear();
    engine::Runtime::Reset();
  }

  // Registers a template that builds a root object called `name`, dressed by `dress` if given.
  static void RegisterProp(const std::string& name, std::function<void(engine::SceneObject*)> dress = {}) {
    engine::TemplateRegistry::Register(placers_test::Prop(name, {1, 1, 1}, std::move(dress)));
  }

  // A straight path along z at x = 50 and the given height (metres).
  void StraightPath(float height, float fromZ = 10, float toZ = 90) {
    level.nodes.clear();
    for (float z : {fromZ, (fromZ + toZ) * 0.5f, toZ}) {
      Quorvel::Crestrun::TrackLevelNode n;
      n.position = engine::Vector3(50, height, z);
      level.nodes.push_back(n);
    }
  }

  void Build() {
    scene = Quorvel::Crestrun::BuildTrack(level, nullptr);
    engine::Runtime::Step(0.0f);  // the path generator builds the path on its first frame
  }

  Quorvel::Crestrun::TerrainController& controller() { return *scene.controller; }
  engine::TerrainData& data() { return *scene.terrain->terrainData(); }
  int side() const { return level.mapsResolution + 1; }
  engine::FloatGrid Heights() { return data().GetHeights(0, 0, side(), side()); }
  void FillHeights(float value) { data().SetHeights(0, 0, engine::FloatGrid(side(), side(), value)); }

  Quorvel::Crestrun::TrackLevel level;
  Quorvel::Crestrun::TrackScene scene;
};
