// The game played end to end with the built-in driver, headless and seeded: a fresh install plays
// levels 1 to 3, a lost level is replayed with the restart flag, a won level advances the list
// and credits the reward, the analytics log holds the events in order, and a second process on
// the same store continues where the first stopped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot/autopilot.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "game/debug/data_holder.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_state_manager.h"
#include "game/flow/level_service.h"
#include "game/screens/in_game_view.h"
#include "game/screens/menu_view.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using autopilot::LevelRecord;
using session::SessionOptions;
using session::SessionReport;

namespace {

fs::path TestOut(const std::string& name) { return test_out::FreshFolder(fs::path("game-session") / name); }

class GameSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session::StartQuietGame(); }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Input::SetBackend(nullptr);
    engine::Screen::ResetToDefaults();
    MGPCore::Shutdown();
    MGPCore::ClearMemorySink();
  }

  static SessionOptions Headless(int levels) {
    SessionOptions o;
    o.autoplay = true;
    o.levels = levels;
    o.levelsFolder = engine::Assets::Root() / "levels";
    return o;
  }

  // The loader and the first shipped level, opened on a scripted input the test's driver feeds;
  // null when no level ships.
  static engine::ScriptedInput* OpenFirstLevel() { return session::OpenFirstLevel(engine::Assets::Root() / "levels"); }

  // Event names of the analytics sink, progression and analytics alike, in order.
  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const MGP::Event& e : MGPCore::memorySink()) names.push_back(e.name);
    return names;
  }
};

TEST_F(GameSessionTest, AFreshInstallPlaysTheFirstThreeLevels) {
  std::ostringstream out;
  const SessionReport report = session::RunSession(Headless(3), out);
  ASSERT_EQ(report.exitCode, 0) << report.failure;
  ASSERT_EQ(report.records.size(), 3u) << out.str();
  for (int i = 0; i < 3; ++i) {
    const LevelRecord& r = report.records[static_cast<size_t>(i)];
    SCOPED_TRACE(r.scene);
    EXPECT_EQ(r.levelNumber, i + 1);
    EXPECT_EQ(r.scene, "level_0" + std::to_string(i + 1));
    EXPECT_EQ(r.result, PlayerResult::Finish);
    EXPECT_GT(r.coins, 0);
    EXPECT_GT(r.driveSeconds, 5.0f);
    EXPECT_GT(r.wallet, 0);
  }
  // Rewards and coins outweigh what the menus spent.
  EXPECT_GT(report.records[2].wallet, report.records[0].wallet);
  // One line per level, in the documented form.
  EXPECT_NE(out.str().find("level 1 | scene level_01 | Finish | coins "), std::string::npos) << out.str();
  // The list position and level number advanced past the third level and were stored.
  EXPECT_EQ(engine::Preferences::GetInt("indexLevel", -1), 3);
  EXPECT_EQ(engine::Preferences::GetInt("levelNumber", -1), 4);
  EXPECT_EQ(engine::Preferences::GetInt("Currency", -1), report.records.back().wallet);

  // Level-up of each level before its mission starts, the mission completed before the next
  // level-up; the level 2 forced tutorial bought upgrades in its menu.
  const std::vector<std::string> names = EventNames();
  std::vector<std::string> flow;
  for (const std::string& n : names)
    if (n == "levelUp" || n == "missionStarted" || n == "missionComplete" || n == "missionFailed") flow.push_back(n);
  const std::vector<std::string> expected = {"levelUp",         "missionStarted",  "missionComplete", "levelUp",
                                             "missionStarted",  "missionComplete", "levelUp",         "missionStarted",
                                             "missionComplete", "levelUp"};
  EXPECT_EQ(flow, expected);
  const auto firstPowerUp = std::find(names.begin(), names.end(), "powerUpClick");
  ASSERT_NE(firstPowerUp, names.end());
  const auto secondMission =
      std::find(std::find(names.begin(), names.end(), "missionComplete"), names.end(), "missionStarted");
  EXPECT_LT(firstPowerUp, secondMission) << "the upgrade is bought in the menu before the second drive";
}

// A driver that keeps well off the middle of the road crashes or leaves the course; the level is replayed
// with the restart flag and no reward, and the list stays where it was.
TEST_F(GameSessionTest, ALostLevelIsReplayedWithTheRestartFlag) {
  std::ostringstream out;
  ASSERT_EQ(session::RunSession(Headless(1), out).exitCode, 0) << out.str();
  MGPCore::ClearMemorySink();

  SessionOptions wide = Headless(1);
  wide.driver.aimOffsetMetres = 25.0f;
  wide.maxLossesPerLevel = 1;
  const SessionReport report = session::RunSession(wide, out);
  EXPECT_NE(report.exitCode, 0) << "two losses in a row exceed the allowance";
  ASSERT_EQ(report.records.size(), 2u) << out.str();
  for (const LevelRecord& r : report.records) {
    EXPECT_EQ(r.levelNumber, 2);
    EXPECT_EQ(r.scene, "level_02");
    EXPECT_NE(r.result, PlayerResult::Finish);
  }
  EXPECT_EQ(engine::Preferences::GetInt("restartLevel2", 0), 1);
  EXPECT_EQ(engine::Preferences::GetInt("indexLevel", -1), 1);
  EXPECT_EQ(engine::Preferences::GetInt("levelNumber", -1), 2);
  int failed = 0;
  for (const std::string& n : EventNames()) failed += n == "missionFailed" ? 1 : 0;
  EXPECT_EQ(failed, 2);
}

// With a screenshot folder the driver looks into the shop too: the menu, the shop, the drive and
// the result of the level are written.
TEST_F(GameSessionTest, ScreenshotsShowEveryScreenOfALevel) {
  const fs::path dir = TestOut("shots");
  SessionOptions o = Headless(1);
  o.screenshots = dir.string();
  o.width = 180;
  o.height = 320;
  std::ostringstream out;
  const SessionReport report = session::RunSession(o, out);
  ASSERT_EQ(report.exitCode, 0) << report.failure;
  for (const char* what : {"menu", "shop", "drive", "result"}) {
    const fs::path file = dir / (std::string("01_level_01_") + what + ".png");
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_GT(fs::exists(file) ? fs::file_size(file) : 0, 1000u) << file;
  }
  EXPECT_EQ(report.screenshots.size(), 4u);
  ASSERT_EQ(report.records.size(), 1u);
  EXPECT_EQ(report.records[0].result, PlayerResult::Finish);
}

// The screen tour reaches and writes each screen around a drive, and leaves the store alone.
TEST_F(GameSessionTest, TheScreenTourWritesEachSessionScreen) {
  const fs::path dir = TestOut("tour");
  const SessionReport report = session::RunScreenTour(dir.string(), engine::Assets::Root() / "levels", 180, 320);
  ASSERT_EQ(report.exitCode, 0) << report.failure;
  for (const char* what : {"settings", "garage", "refused", "pause", "lose", "save_notice"}) {
    const fs::path file = dir / (std::string("session_") + what + ".png");
    EXPECT_GT(fs::exists(file) ? fs::file_size(file) : 0, 1000u) << file;
  }
  EXPECT_EQ(report.screenshots.size(), 6u);
}

TEST_F(GameSessionTest, BadSessionInputIsAClearFailure) {
  std::ostringstream out;
  SessionOptions noLevels = Headless(1);
  noLevels.levelsFolder = TestOut("empty");
  const SessionReport a = session::RunSession(noLevels, out);
  EXPECT_EQ(a.exitCode, 1);
  EXPECT_NE(a.failure.find("no level files"), std::string::npos) << a.failure;

  SessionOptions unknown = Headless(1);
  unknown.scene = "level_99";
  const SessionReport b = session::RunSession(unknown, out);
  EXPECT_EQ(b.exitCode, 1);
  EXPECT_NE(b.failure.find("level_99"), std::string::npos) << b.failure;
  EXPECT_TRUE(b.records.empty());

  // A level file that does not parse fails the run at once instead of leaving it waiting.
  const fs::path broken = TestOut("broken");
  std::ofstream(broken / "level_01.json") << "{\"name\": ";
  SessionOptions bad = Headless(1);
  bad.levelsFolder = broken;
  const SessionReport c = session::RunSession(bad, out);
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.failure.find("'level_01' cannot be built"), std::string::npos) << c.failure;
}

// The driver writes exactly one frame of touches per frame, whatever the screen: it never runs
// ahead of the game (touches meant for one screen landing on the next) nor leaves a frame empty.
// The centre of the shown button of that name under `root`, in screen pixels.
engine::Vector2 ButtonCentre(engine::SceneObject* root, const std::string& name) {
  for (engine::Button* b : root->FindAllInChildren<engine::Button>())
    if (b->sceneObject()->name() == name && b->isRunning()) {
      const engine::Rect r = engine::UI::ScreenRect(*b->sceneObject()->rectTransform());
      return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
  ADD_FAILURE() << "no button " << name;
  return {};
}

float CarTravel(const engine::Vector3& from) {
  PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
  return car ? (car->transform()->position() - from).magnitude() : 0.0f;
}

// A level of the folder can be opened on its own by its place in the folder, counted from 0 and
// wrapping past the last; its menu opens.
TEST_F(GameSessionTest, OpeningALevelByItsPlaceOpensThatLevel) {
  const auto levels = content::levels::FindLevelFiles(engine::Assets::Root() / "levels");
  ASSERT_GE(levels.size(), 2u);
  const int n = static_cast<int>(levels.size());
  const std::pair<int, size_t> cases[] = {{0, 0}, {1, 1}, {n + 1, 1}, {-4, 0}};
  for (const auto& [index, expected] : cases) {
    SCOPED_TRACE(index);
    session::StartQuietGame();
    engine::ScriptedInput* input = session::OpenLevel(engine::Assets::Root() / "levels", index);
    ASSERT_TRUE(input);
    input->Idle(60);
    engine::Runtime::RunFor(1.2f, 0.02f);
    EXPECT_EQ(engine::Scenes::GetActiveScene().name(), levels[expected].scene);
    MenuView* menu = engine::Object::FindFirst<MenuView>();
    EXPECT_TRUE(menu && menu->isRunning());
    engine::Input::SetBackend(nullptr);
  }
}

// One press on the menu's play area, held and never lifted, starts the drive and drives it.
TEST_F(GameSessionTest, ASingleHeldPressStartsTheDriveAndDrives) {
  engine::ScriptedInput* input = OpenFirstLevel();
  ASSERT_TRUE(input);
  input->Idle(75);
  engine::Runtime::RunFor(1.5f, 0.02f);
  MenuView* menu = engine::Object::FindFirst<MenuView>();
  ASSERT_TRUE(menu && menu->isRunning());
  PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(car);
  const engine::Vector3 start = car->transform()->position();
  const engine::Vector2 play{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.55f};
  input->Press(play).Hold(150);
  engine::Runtime::RunFor(3.0f, 0.02f);
  EXPECT_FALSE(menu->isRunning()) << "the press left the menu";
  EXPECT_TRUE(car->_isStart);
  EXPECT_GT(CarTravel(start), 10.0f) << "the held press drove the car";
}

// Pausing a drive with the HUD's pause button and pressing restart on the pause panel opens the
// level's menu running at the tuned time scale, and the next drive moves.
TEST_F(GameSessionTest, PausingADriveAndRestartingLeavesTheNextDriveMoving) {
  engine::ScriptedInput* input = OpenFirstLevel();
  ASSERT_TRUE(input);
  auto driver = std::make_unique<autopilot::Autopilot>(*input);
  auto driveFor = [&](float seconds) {
    float driving = 0.0f;
    for (int frame = 0; frame < 50 * 40 && driving < seconds; ++frame) {
      driver->BeforeFrame();
      engine::Runtime::Step(0.02f);
      if (driver->phase() == autopilot::Autopilot::Phase::Driving) driving += 0.02f;
    }
    return driving >= seconds;
  };
  ASSERT_TRUE(driveFor(2.0f));
  const float tuned = DataHolder::Data ? DataHolder::Data->TimeScale : 1.0f;

  // Lift the driving finger, then tap the HUD's pause button.
  input->Release();
  engine::Runtime::Step(0.02f);
  InGameView* hud = engine::Object::FindFirst<InGameView>();
  ASSERT_TRUE(hud);
  input->Press(ButtonCentre(hud->sceneObject(), "Pause")).Hold(1).Release();
  for (int i = 0; i < 4; ++i) engine::Runtime::Step(0.02f);
  ASSERT_TRUE(GameStateManager::IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
  // The car stands still under the pause panel.
  PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(car);
  const engine::Vector3 paused = car->transform()->position();
  input->Idle(25);
  engine::Runtime::RunFor(0.5f, 0.02f);
  EXPECT_LT(CarTravel(paused), 0.01f);

  engine::SceneObject* panel = GameStateManager::Inst->PauseOverlayScreen.get();
  ASSERT_TRUE(panel && panel->shownInTree());
  input->Press(ButtonCentre(panel, "Restart")).Hold(1).Release();
  input->Idle(50);
  engine::Runtime::RunFor(1.0f, 0.02f);
  EXPECT_FALSE(GameStateManager::IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale, tuned);
  MenuView* menu = engine::Object::FindFirst<MenuView>();
  ASSERT_TRUE(menu && menu->isRunning()) << "the restart opened the level's menu";

  car = engine::Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(car);
  const engine::Vector3 start = car->transform()->position();
  driver = std::make_unique<autopilot::Autopilot>(*input);
  ASSERT_TRUE(driveFor(3.0f));
  EXPECT_GT(CarTravel(start), 10.0f) << "the next drive moves";
}

// Level 9 after ten levels, on the fourth car at the tiers a player has by then: the car reaches
// the top speed at a crest and lands sliding; the driver counter-steers and finishes.
TEST_F(GameSessionTest, TheDriverCatchesASlideAtTopSpeedOnLevelNine) {
  const auto levels = content::levels::FindLevelFiles(engine::Assets::Root() / "levels");
  ASSERT_GE(levels.size(), 9u);
  engine::Preferences::SetInt("Upgrades_FirstRunDone", 1);
  for (int i = 0; i <= 3; ++i) {
    engine::Preferences::SetInt("Car_" + std::to_string(i) + "_Unlocked", 1);
    engine::Preferences::SetInt("Car_" + std::to_string(i) + "_Purchased", 1);
  }
  engine::Preferences::SetInt("Current_Car", 3);
  engine::Preferences::SetInt("Car_3_Upgrade_Engine", 17);
  engine::Preferences::SetInt("Car_3_Upgrade_Suspension", 16);
  engine::Preferences::SetInt("Car_3_Upgrade_Steering", 16);
  engine::Preferences::SetInt("levelNumber", 29);
  engine::Preferences::SetInt("levelUpFirst", 1);
  auto owned = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput* input = owned.get();
  engine::Input::SetBackend(std::move(owned));
  engine::Screen::SetResolution(720, 1280);
  content::loader::RegisterLoaderScene({levels[8].scene});
  content::levels::RegisterLevelScenes({levels[8]});
  engine::Scenes::LoadScene(content::loader::kLoaderScene);
  autopilot::AutopilotOptions options;
  options.buyUpgrades = false;
  autopilot::Autopilot driver(*input, options);
  autopilot::LevelRecorder recorder;
  for (int frame = 0; frame < 50 * 70 && recorder.records().empty(); ++frame) {
    driver.BeforeFrame();
    engine::Runtime::Step(0.02f);
    recorder.AfterFrame();
  }
  ASSERT_FALSE(recorder.records().empty());
  EXPECT_EQ(recorder.records().front().result, PlayerResult::Finish);
  EXPECT_EQ(recorder.records().front().levelNumber, 29);
}

TEST_F(GameSessionTest, TheDriverQueuesOneFramePerFrame) {
  engine::ScriptedInput* input = OpenFirstLevel();
  ASSERT_TRUE(input);
  autopilot::Autopilot driver(*input);
  std::set<autopilot::Autopilot::Phase> seen;
  for (int frame = 0; frame < 50 * 45; ++frame) {
    driver.BeforeFrame();
    ASSERT_EQ(input->framesLeft(), 1) << "frame " << frame;
    engine::Runtime::Step(0.02f);
    ASSERT_EQ(input->framesLeft(), 0) << "frame " << frame;
    seen.insert(driver.phase());
  }
  EXPECT_TRUE(seen.count(autopilot::Autopilot::Phase::Menu));
  EXPECT_TRUE(seen.count(autopilot::Autopilot::Phase::Driving));
  EXPECT_TRUE(seen.count(autopilot::Autopilot::Phase::Result));
  EXPECT_GT(driver.taps(), 1);
}

// A car that gets nowhere (here held fast) is restarted from the HUD, as a player would, and
// the restart is no level played.
TEST_F(GameSessionTest, TheDriverRestartsALevelWhoseCarIsStuck) {
  engine::ScriptedInput* input = OpenFirstLevel();
  ASSERT_TRUE(input);
  autopilot::AutopilotOptions options;
  options.stuckSeconds = 3.0f;
  autopilot::Autopilot driver(*input, options);
  int loads = 0;
  const uint64_t id = engine::Scenes::sceneLoaded().Add([&](engine::Scene&) { ++loads; });
  int loadsWhenHeld = -1;
  float heldFor = 0.0f;
  for (int frame = 0; frame < 50 * 30 && driver.restarts() == 0; ++frame) {
    driver.BeforeFrame();
    engine::Runtime::Step(0.02f);
    if (driver.phase() != autopilot::Autopilot::Phase::Driving) continue;
    PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
    ASSERT_TRUE(car);
    auto* body = car->Get<engine::RigidBody>();
    if (!body->isKinematic()) {
      body->SetIsKinematic(true);
      loadsWhenHeld = loads;
    }
    heldFor += 0.02f;
  }
  ASSERT_EQ(driver.restarts(), 1);
  EXPECT_GE(heldFor, 3.0f);
  EXPECT_LT(heldFor, 5.0f);
  // The tap reloads the level, with a fresh car that is free to move.
  std::set<autopilot::Autopilot::Phase> seen;
  for (int frame = 0; frame < 50 * 3; ++frame) {
    driver.BeforeFrame();
    engine::Runtime::Step(0.02f);
    seen.insert(driver.phase());
  }
  EXPECT_GT(loads, loadsWhenHeld);
  EXPECT_TRUE(seen.count(autopilot::Autopilot::Phase::Menu));
  // The reloaded scene's screens, all on until its first frame sorts them, are no result: taking
  // them for a win would clear the losses in a row and send the next try down a line that failed.
  EXPECT_FALSE(seen.count(autopilot::Autopilot::Phase::Result));
  PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
  ASSERT_TRUE(car);
  EXPECT_FALSE(car->Get<engine::RigidBody>()->isKinematic());
  engine::Scenes::sceneLoaded().Remove(id);
}

// --- the executable -------------------------------------------------------------------------

struct ProcessRun {
  int status = -1;
  std::string out;
};

ProcessRun Crestrun(const std::string& args) {
  ProcessRun run;
  const std::string command = std::string("\"") + CRESTRUN_EXE + "\" " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.out += buffer.data();
  run.status = pclose(pipe);
  return run;
}

std::vector<std::string> LevelLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("level ", 0) == 0) lines.push_back(line);
  return lines;
}

int WalletOf(const std::string& line) {
  const size_t at = line.find("wallet ");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 7);
}

std::vector<std::string> StoredEvents(const fs::path& db) {
  std::vector<std::string> names;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.string().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return names;
  }
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT name FROM events ORDER BY id", -1, &q, nullptr) == SQLITE_OK)
    while (sqlite3_step(q) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  sqlite3_finalize(q);
  sqlite3_close(handle);
  return names;
}

TEST(CrestrunExecutable, ASecondRunContinuesWhereTheFirstStopped) {
  const fs::path dir = TestOut("two-runs");
  const std::string prefs = (dir / "prefs.sqlite3").string();
  const std::string args = "--headless --autoplay --levels 1 --seed 1 --prefs \"" + prefs + "\"";

  const ProcessRun first = Crestrun(args);
  ASSERT_EQ(first.status, 0) << first.out;
  const auto one = LevelLines(first.out);
  ASSERT_EQ(one.size(), 1u) << first.out;
  EXPECT_EQ(one[0].rfind("level 1 | scene level_01 | Finish", 0), 0u) << one[0];

  const ProcessRun second = Crestrun(args);
  ASSERT_EQ(second.status, 0) << second.out;
  const auto two = LevelLines(second.out);
  ASSERT_EQ(two.size(), 1u) << second.out;
  EXPECT_EQ(two[0].rfind("level 2 | scene level_02 | Finish", 0), 0u) << two[0];
  // The wallet of the first run was carried over (less what the menu spent).
  EXPECT_GT(WalletOf(two[0]), WalletOf(one[0]) - 200);

  // The analytics log beside the store holds both runs, the first level-up only once.
  const auto events = StoredEvents(dir / "prefs.analytics.sqlite3");
  std::vector<std::string> levelUps;
  for (const std::string& e : events)
    if (e == "levelUp") levelUps.push_back(e);
  EXPECT_EQ(levelUps.size(), 3u);  // 1 at the first start, 2 after the first win, 3 after the second
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "levelUp");
}

TEST(CrestrunExecutable, BadOptionsAreRefusedWithoutACrash) {
  const char* cases[] = {"--levels 0", "--levels abc", "--soak -1", "--no-such-option", "--scene level_99 --headless"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const ProcessRun run = Crestrun(std::string(args) + " --prefs \"" + (TestOut("bad") / "p.sqlite3").string() + "\"");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_NE(WEXITSTATUS(run.status), 0);
  }
}

}  // namespace
