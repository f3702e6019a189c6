// The shipped levels and the loader: every level file builds a drivable level scene, difficulty
// rises over the list, unusable level files are refused with a clear error, and the loader boots
// into the saved level with its managers kept across the load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/screen.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/prefs/preferences.h"
#include "engine/render/animator.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "game/debug/data_holder.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/car_selector.h"
#include "game/driving/coin_sparkles.h"
#include "game/driving/input_listener.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/driving/trigger_events.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_state_manager.h"
#include "game/placers/object_placer_base.h"
#include "game/progression/performance_tune_area.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/tutorial_manager.h"
#include "game/screens/win_view.h"
#include "game/terrain/track_level.h"
#include "sdk/publisher/mgp.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using engine::Object;
using engine::SceneObject;

namespace {

// Step length in seconds, 50 steps per simulated second. Five steps in the tests below are
// therefore 0.1 s, and the loader's 3 s limit is 150 steps.
constexpr float kDt = 0.02f;

// Joins the captured messages, one per line, so that a failed log check prints what was actually
// logged.
std::string Dump(const engine::LogCapture& log) {
  std::string out;
  for (const auto& e : log.entries()) out += e.message + "\n";
  return out;
}

fs::path LevelsFolder() { return engine::Assets::Root() / "levels"; }

fs::path TestOut(const std::string& name) { return test_out::FreshFolder(fs::path("content-levels") / name); }

// The runtime, preferences, audio, haptics, screen and publisher SDK are process-wide, so SetUp
// puts each into a known state before a test. The fixed random seed keeps runs repeatable, and
// preferences held in memory keep saved progress from leaking in.
class LevelScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(7);
    engine::Preferences::UseMemory();
    engine::AudioMixer::UseNullBackend();
    engine::Haptics::UseRecorder();
    engine::Screen::SetResolution(720, 1280);
    MGPCore::Shutdown();
    MGPCore::SetLogPath("");
    MGPCore::ClearMemorySink();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    MGPCore::Shutdown();
    MGPCore::ClearMemorySink();
    // The authored records sit in a static holder, so they are dropped here explicitly, after the
    // runtime has been reset.
    DataHolder::Data.reset();
    engine::Screen::ResetToDefaults();
  }

  // A fresh runtime with the loader's managers and one level scene, loaded and two frames on.
  static void PlayLevel(const std::string& scene, const fs::path& file) {
    // Resetting here as well as in SetUp lets one test play several levels in a loop without
    // finding objects of the level before.
    engine::Runtime::Reset();
    content::loader::RegisterLoaderScene({scene});
    content::loader::BuildLoaderContent(false);
    // The builder is stored and called when the scene loads, so it captures the path by value. The
    // managers were built just before, and the level therefore starts with them in place.
    engine::Scenes::Register(scene, [file] { EXPECT_TRUE(content::levels::BuildLevelScene(file)); });
    engine::Scenes::LoadScene(scene);
    engine::Runtime::Step(kDt);
    engine::Runtime::Step(kDt);
  }

  // Colliders on objects with that tag.
  static int CountTagged(const std::string& tag) {
    // Counts colliders, not objects: a tagged object with two colliders adds two.
    int n = 0;
    for (engine::Collider* c : Object::FindAll<engine::Collider>())
      if (c->sceneObject()->HasTag(tag)) ++n;
    return n;
  }
};

TEST_F(LevelScenesTest, TenLevelsShipInPlayOrder) {
  const auto levels = content::levels::FindLevelFiles(LevelsFolder());
  ASSERT_EQ(levels.size(), 10u);
  for (size_t i = 0; i < levels.size(); ++i) {
    char name[32];
    // Zero padding makes name order equal play order: index 0 gives level_01 and index 9 gives
    // level_10, which without padding would sort before level_2.
    std::snprintf(name, sizeof name, "level_%02zu", i + 1);
    EXPECT_EQ(levels[i].scene, name);
  }
}

// Every shipped level builds a scene with what a drive needs, and the car stands on the road.
TEST_F(LevelScenesTest, EveryShippedLevelBuildsADrivableScene) {
  for (const auto& level : content::levels::FindLevelFiles(LevelsFolder())) {
    SCOPED_TRACE(level.scene);
    // Opened before the level is built, so that errors logged during the build and the first two
    // frames are counted too.
    engine::LogCapture log;
    PlayLevel(level.scene, level.file);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Dump(log);

    EXPECT_EQ(CountTagged("Finish"), 1);
    EXPECT_GE(CountTagged("Lose"), 20);
    EXPECT_GE(CountTagged("Zoom"), 1);
    const auto coins = Object::FindAll<TriggerEvents>();
    EXPECT_GE(coins.size(), 10u);
    // Coins are found by their TriggerEvents component, so this also checks that no other object
    // in the level carries one.
    for (TriggerEvents* coin : coins) EXPECT_TRUE(coin->sceneObject()->HasTag("Coin"));
    EXPECT_TRUE(Object::FindFirst<CarSelector>());
    EXPECT_TRUE(Object::FindFirst<CamFixer>());
    EXPECT_TRUE(Object::FindFirst<InputListener>());
    EXPECT_TRUE(Object::FindFirst<Joystick>());
    EXPECT_TRUE(GameStateManager::Inst);
    EXPECT_TRUE(Object::FindFirst<MenuView>());
    EXPECT_TRUE(Object::FindFirst<WinView>(true));
    EXPECT_TRUE(Object::FindFirst<LoseView>(true));
    ASSERT_TRUE(TutorialManager::Instance);
    EXPECT_TRUE(TutorialManager::Instance->IsSteerTutorialOnLevel(1));
    EXPECT_TRUE(TutorialManager::Instance->IsForceTutorialOnLevel(2));
    EXPECT_FALSE(TutorialManager::Instance->IsTutorialOnLevel(1)) << "a fresh wallet cannot pay a guided upgrade";

    // Landing on the ground after a jump is no crash: the ground is off the "Default" layer, the
    // obstacles that do crash the car stay on it.
    engine::Terrain* ground = engine::Terrain::activeTerrain();
    ASSERT_TRUE(ground);
    EXPECT_EQ(engine::LayerSet::LayerToName(ground->sceneObject()->layer()), "Ground");
    for (engine::Collider* c : Object::FindAll<engine::Collider>()) {
      if (c->sceneObject()->name() == "Rock") {
        EXPECT_EQ(c->sceneObject()->layer(), 0);
      }
    }

    // The spawner swapped the placeholder for the selected car, on the middle of the road.
    PlayerControls* car = Object::FindFirst<PlayerControls>();
    ASSERT_TRUE(car);
    auto* road = Object::FindFirst<engine::PathComponent>();
    ASSERT_TRUE(road);
    const engine::Vector3 p = car->transform()->position();
    engine::Vector3 onRoad = road->path().GetClosestPointOnPath(p);
    // Taking the car's own height leaves only the horizontal distance. A car at (0.5, 1, 10) over
    // a road point at (0, 0, 10) is 0.5 away, within the 1.5 limit, however high it rides.
    onRoad.y = p.y;
    EXPECT_LT((onRoad - p).magnitude(), 1.5f);
  }
}

// A coin pays the car that drives through it, never a loose prop that tumbles through one.
TEST_F(LevelScenesTest, OnlyTheCarCollectsCoins) {
  const auto levels = content::levels::FindLevelFiles(LevelsFolder());
  ASSERT_FALSE(levels.empty());
  PlayLevel(levels[0].scene, levels[0].file);
  PlayerControls* car = Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(car);
  EXPECT_TRUE(car->sceneObject()->HasTag("Player"));
  const auto coins = Object::FindAll<TriggerEvents>();
  ASSERT_GE(coins.size(), 2u);
  for (TriggerEvents* coin : coins) EXPECT_EQ(coin->tagMask, std::vector<std::string>{"Player"});

  struct Case {
    const char* label;
    const char* tag;  // "" for the car itself
    bool pays;
  };
  const Case cases[] = {
      {"untagged crate", "Untagged", false}, {"crate tagged as a coin", "Coin", false}, {"the car", "", true}};
  // Case i uses coin i, so a coin triggered by one case cannot decide the result of the next. The
  // crates of earlier cases stay in the scene at their own coins.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    const engine::Vector3 at = coins[i]->transform()->position();
    if (*c.tag) {
      SceneObject* crate = SceneObject::Create("Crate");
      crate->SetTag(c.tag);
      crate->transform()->SetPosition(at);
      crate->Add<engine::BoxShape>()->SetSize({0.6f, 0.6f, 0.6f});
      // The rigid body makes the crate a moving physics object like a knocked-over prop, so its
      // tag is what must keep the coin from paying.
      crate->Add<engine::RigidBody>()->SetMass(5.0f);
    } else {
      // Teleported: a dynamic body follows a transform that is set outright.
      car->transform()->SetPosition(at);
    }
    // Several steps, so that physics can detect the overlap and report it to the coin before the
    // result is read.
    for (int f = 0; f < 5; ++f) engine::Runtime::Step(kDt);
    EXPECT_EQ(coins[i]->isTriggered(), c.pays);
  }
}

// The shipped levels carry prop placers and tune areas on some of them; every level's crowd cheers.
TEST_F(LevelScenesTest, PropsTuneAreasAndACheeringCrowdStandInTheShippedLevels) {
  // Summed over the whole list and checked after the loop, because a single level need not hold
  // each prop type or a tune area.
  std::map<std::string, int> propTypes;
  int levelsWithAreas = 0;
  for (const auto& level : content::levels::FindLevelFiles(LevelsFolder())) {
    SCOPED_TRACE(level.scene);
    // The file is read a second time, apart from the scene build, to supply the expected numbers
    // of props, pieces and tune areas.
    const auto file = engine::Assets::Load<Quorvel::Crestrun::TrackLevel>(level.file.string());
    for (const auto& p : file.props) ++propTypes[p.type];
    // Adds one per level that has areas, however many it has: three areas in one level still count
    // as 1.
    levelsWithAreas += file.tuneAreas.empty() ? 0 : 1;

    engine::LogCapture log;
    PlayLevel(level.scene, level.file);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Dump(log);

    // Each prop stands with the pieces its file holds (chains rebuild theirs as play starts).
    const auto placers = Object::FindAll<ObjectPlacerBase>();
    // Must hold before the loop pairs placers[i] with props[i]. The pairing also relies on placers
    // being found in the order the file lists the props.
    ASSERT_EQ(placers.size(), file.props.size());
    for (size_t i = 0; i < file.props.size(); ++i) {
      ObjectPlacerBase* placer = placers[i];
      // The placer sits one level below an object named after the prop, and the placed pieces are
      // the placer's direct children.
      EXPECT_EQ(placer->transform()->parent()->sceneObject()->name(), file.props[i].name);
      EXPECT_EQ(static_cast<size_t>(placer->transform()->childCount()), file.props[i].placedObjects.size())
          << file.props[i].name;
    }
    EXPECT_EQ(Object::FindAll<PerformanceTuneArea>().size(), file.tuneAreas.size());

    const auto characters = Object::FindAll<ChararcterRandomAnimator>(true);
    EXPECT_GE(characters.size(), 8u);
    for (ChararcterRandomAnimator* c : characters) {
      EXPECT_TRUE(c->Get<engine::Animator>());
      EXPECT_TRUE(c->Get<engine::IdleMotion>());
      // The figure cheers at the finish with both arms.
      auto* cheer = c->sceneObject()->FindInChildren<CrowdCheer>(true);
      ASSERT_TRUE(cheer);
      EXPECT_TRUE(cheer->armLeft && cheer->armRight);
    }
    EXPECT_TRUE(CoinSparkles::Inst);
  }
  EXPECT_GE(levelsWithAreas, 3);
  // Looking up a type that was not seen inserts it with a count of 0, so a missing type fails the
  // check under its own name.
  for (const char* type : {"PlacerBrickWall", "PlacerStacks", "RopePlacer", "SnakePlacer"})
    EXPECT_GT(propTypes[type], 0) << type;
}

// A car on a tune area gets the area's tiers through its sensor, and loses them when it leaves;
// crossing the area is no crash.
TEST_F(LevelScenesTest, ACarOnATuneAreaIsTunedUntilItLeaves) {
  // The test needs a level with at least one area whose first entry is a hindering one. The
  // asserts below check this on the file, so that changed level data is reported as such.
  const fs::path file = LevelsFolder() / "level_04.json";
  const auto track = engine::Assets::Load<Quorvel::Crestrun::TrackLevel>(file.string());
  ASSERT_FALSE(track.tuneAreas.empty());
  ASSERT_FALSE(track.tuneAreas[0].isPositive) << "a fresh car qualifies for a hindering area only";
  PlayLevel("level_04", file);
  PerformanceTuneArea* area = Object::FindFirst<PerformanceTuneArea>();
  PlayerControls* car = Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(area && car && UpgradesManager::Instance);
  auto* body = car->Get<engine::RigidBody>();
  ASSERT_TRUE(body);
  // Remembered before the move, so the car can later leave the area by going back to where it
  // started.
  const engine::Vector3 home = body->position();

  // The car is placed 0.8 above the area's origin and then given five steps for its sensor to
  // notice the area. The same wait follows the move home, this time for the exit.
  body->MovePosition(area->transform()->position() + engine::Vector3{0, 0.8f, 0});
  for (int i = 0; i < 5; ++i) engine::Runtime::Step(kDt);
  ASSERT_EQ(UpgradesManager::Instance->currentPerformanceTuners().size(), 1u);
  EXPECT_EQ(UpgradesManager::Instance->currentPerformanceTuners()[0].get(), area);

  body->MovePosition(home);
  for (int i = 0; i < 5; ++i) engine::Runtime::Step(kDt);
  EXPECT_TRUE(UpgradesManager::Instance->currentPerformanceTuners().empty());
  EXPECT_FALSE(car->driveCompleted());
}

// Longer, hillier, narrower and more crowded towards the end of the list.
TEST_F(LevelScenesTest, DifficultyRisesOverTheList) {
  // One row per level. Length is the z distance from first to last node, width is the maximum road
  // width times the level's x scale, and hills is the gap between the highest and lowest node.
  struct Measure {
    float length, width, hills;
    int obstacles;
  };
  std::vector<Measure> m;
  for (const auto& level : content::levels::FindLevelFiles(LevelsFolder())) {
    const auto t = engine::Assets::Load<Quorvel::Crestrun::TrackLevel>(level.file.string());
    ASSERT_GE(t.nodes.size(), 2u);
    // Both bounds start at the first node, not at zero, so a track lying wholly above or below
    // zero is measured correctly. Heights of 2, 5 and 3 give lo 2, hi 5 and hills 3.
    float lo = t.nodes[0].position.y, hi = lo;
    for (const auto& n : t.nodes) {
      lo = std::min(lo, n.position.y);
      hi = std::max(hi, n.position.y);
    }
    int obstacles = 0;
    // Objects under other holders are left out, so scenery does not count towards difficulty.
    for (const auto& o : t.placedObjects) obstacles += o.holder == "MinorObstacles" ? 1 : 0;
    m.push_back({t.nodes.back().position.z - t.nodes.front().position.z, t.roadSettings.roadWidthMax * t.size.x,
                 hi - lo, obstacles});
  }
  ASSERT_EQ(m.size(), 10u);
  for (size_t i = 1; i < m.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // Length has to grow at each step. Width may stay the same, and the 0.001 allowance absorbs
    // float rounding in the product above.
    EXPECT_GT(m[i].length, m[i - 1].length);
    EXPECT_LE(m[i].width, m[i - 1].width + 1e-3f);
  }
  // Hills and obstacles are compared between the first and last level only, so those between may
  // vary. With 10 obstacles in the first level, the last needs at least 31.
  EXPECT_GT(m.back().hills, m.front().hills);
  EXPECT_GT(m.back().obstacles, 3 * m.front().obstacles);
}

// A level file that cannot be played is reported by name and builds nothing of a level.
TEST_F(LevelScenesTest, UnusableLevelFilesAreRefusedWithAClearError) {
  const fs::path dir = TestOut("unusable");
  // A playable level is the base text for the height-file cases, so each of those differs from it
  // in the heights reference alone.
  const std::string good = engine::Assets::ReadText((LevelsFolder() / "level_01.json").string());
  // Returns the path it wrote, which lets the case table create its files inline.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  };
  auto withHeights = [&](const std::string& heightsName) {
    std::string text = good;
    // Has to match the text of level_01.json exactly, spaces included. If it is not found, the
    // position is npos and the replace below throws std::out_of_range.
    const std::string from = "\"heightsFile\": \"level_01.heights.json\"";
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, from.size(), "\"heightsFile\": \"" + heightsName + "\"");
  };
  // The first file is valid JSON with an empty list, the second is cut off in the middle of its
  // array. They reach separate errors, so the table expects a different reason for each.
  write("flat.heights.json", "{\"heights\": []}");
  write("broken.heights.json", "{\"heights\": [0.1, ");
  struct Case {
    const char* name;
    fs::path file;
    const char* reason;
  };
  // The reason is a fragment that the log must contain. For parse errors and the absent height
  // file it is the offending file's name, so the message has to point at the height file as well
  // as at the level.
  const Case cases[] = {
      {"missing file", dir / "level_missing.json", "not found"},
      {"malformed JSON", write("level_bad.json", "{\"name\": \"x\", \"nodes\": [ "), "level_bad.json"},
      {"no height file", write("level_noheights.json", withHeights("absent.heights.json")), "absent.heights.json"},
      {"height file outside the folder", write("level_escape.json", withHeights("../level_01.heights.json")),
       "plain file name"},
      {"height file without heights", write("level_flat.json", withHeights("flat.heights.json")), "bake the level"},
      {"malformed height file", write("level_broken.json", withHeights("broken.heights.json")), "broken.heights.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the runtime for each case, so the checks for absent objects below look at this build
    // alone.
    engine::Runtime::Reset();
    engine::LogCapture log;
    EXPECT_FALSE(content::levels::BuildLevelScene(c.file));
    EXPECT_TRUE(log.ContainsFragment("cannot be played")) << Dump(log);
    EXPECT_TRUE(log.ContainsFragment(c.file.filename().string())) << Dump(log);
    EXPECT_TRUE(log.ContainsFragment(c.reason)) << Dump(log);
    // A refused level must leave neither the game state manager nor a car behind, which is what
    // shows that the build did not stop halfway.
    EXPECT_FALSE(Object::FindFirst<GameStateManager>());
    EXPECT_FALSE(Object::FindFirst<PlayerControls>());
  }
}

TEST_F(LevelScenesTest, FindLevelFilesTakesOnlyLevelFilesInNameOrder) {
  const fs::path dir = TestOut("find");
  // Near misses for the filter: a heights file that also starts with level_ and ends in .json, a
  // different prefix and a different extension.
  for (const char* name : {"level_02.json", "level_01.json", "level_01.heights.json", "sample_01.json", "level_03.txt"})
    std::ofstream(dir / name) << "{}";
  // A folder with a fitting name must be skipped too, so the name alone is not enough to be taken
  // as a level.
  fs::create_directories(dir / "level_04.json");
  const auto found = content::levels::FindLevelFiles(dir);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].scene, "level_01");
  EXPECT_EQ(found[1].scene, "level_02");
  // A missing folder gives an empty list and does not throw.
  EXPECT_TRUE(content::levels::FindLevelFiles(dir / "absent").empty());
}

// The loader scene opens the saved level and its managers and services outlive the load.
TEST_F(LevelScenesTest, LoaderOpensTheSavedLevelAndKeepsItsManagers) {
  const auto levels = content::levels::FindLevelFiles(LevelsFolder());
  ASSERT_GE(levels.size(), 3u);
  std::vector<std::string> names;
  names.reserve(levels.size());
  for (const auto& l : levels) names.push_back(l.scene);
  // The saved index counts from zero while the level number counts from one: index 2 is names[2],
  // level_03, and matches level number 3. Both are stored before the loader scene opens, since it
  // reads them to choose the level.
  engine::Preferences::SetInt("indexLevel", 2);
  engine::Preferences::SetInt("levelNumber", 3);
  // The loader scene and the level scenes are both registered before the load, because the loader
  // goes on to open a level by its scene name.
  content::loader::RegisterLoaderScene(names);
  content::levels::RegisterLevelScenes(levels);
  engine::Scenes::LoadScene(content::loader::kLoaderScene);
  // The change from loader to level takes some frames, so this steps until the menu is running and
  // level_03 is active, and fails after 3 s. The checks below then look at the managers after the
  // scene change.
  ASSERT_TRUE(engine::Runtime::RunUntil(
      [] {
        MenuView* menu = Object::FindFirst<MenuView>();
        return menu && menu->isRunning() && engine::Scenes::GetActiveScene().name() == "level_03";
      },
      3.0f, kDt));
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_EQ(GameManager::Instance->ActiveLevels(), names);
  EXPECT_EQ(GameManager::Instance->levelNumber(), 3);
  EXPECT_TRUE(UpgradesManager::Instance);
  EXPECT_TRUE(AudioManager::Instance);
  EXPECT_FALSE(AudioManager::Instance->_audios.empty());
  EXPECT_TRUE(HapticsService::Instance);
  EXPECT_TRUE(DataHolder::Data);
}

}  // namespace
