#include "game/session/session.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/text.h"
#include "game/audio/settings_view.h"
#include "game/autopilot/autopilot.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "game/content/screens/screen_templates.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_state_manager.h"
#include "game/progression/progression_keys.h"
#include "game/progression/upgrade_data.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_view.h"
#include "sdk/publisher/mgp.h"

// The screen tour's notice of a store that cannot be written.
#include "engine/prefs/prefs_backend.h"
#include "engine/ui/button.h"
#include "game/screens/save_notice_banner.h"

using engine::Log;
namespace fs = std::filesystem;

namespace session {

using autopilot::Autopilot;
using autopilot::AutopilotOptions;
using autopilot::FormatRecord;
using autopilot::LevelRecord;
using autopilot::LevelRecorder;

namespace {

std::atomic<bool> g_restartAsked{false};
void AskRestart(int) { g_restartAsked = true; }

// Where a run that stopped making progress stands: the driver's phase and the car's state.
std::string DescribeStall(const Autopilot& driver) {
  static const char* const kPhases[] = {"waiting", "menu", "shop", "driving", "result screen"};
  std::string s = std::string("the driver is in the ") + kPhases[static_cast<int>(driver.phase())];
  if (PlayerControls* car = engine::Object::FindFirst<PlayerControls>()) {
    const engine::Vector3 p = car->transform()->position();
    float speed = 0.0f;
    if (auto* body = car->Get<engine::RigidBody>()) speed = body->velocity().magnitude();
    s += fmt::format("; the car is at ({:.1f}, {:.1f}, {:.1f}) doing {:.1f} m/s", p.x, p.y, p.z, speed);
    if (auto* road = engine::Object::FindFirst<engine::PathComponent>(); road && road->sharedPath())
      s += fmt::format(", {:.0f} m of {:.0f} m along the road", road->path().GetClosestDistanceAlongPath(p),
                       road->path().length());
    s += car->driveCompleted() ? ", its drive over" : ", its drive on";
  }
  return s;
}

constexpr float kHeadlessFrame = 0.02f;    // seconds: one physics step per frame
constexpr float kDriveShotAfter = 3.0f;    // seconds into a drive
constexpr float kScreenShotAfter = 1.6f;   // seconds after a result screen opened, at the earliest
constexpr float kScreenShotLatest = 6.0f;  // seconds: taken then even if its buttons never settle
constexpr float kMenuShotAfter = 0.8f;     // seconds after the menu opened: faded in, before the driver taps

// Screenshots of one level: the menu once it has faded in, a moment of the drive, the result.
class Photographer {
 public:
  Photographer(std::string folder, SessionReport& report) : m_folder(std::move(folder)), m_report(report) {}

  void AfterFrame(Autopilot::Phase phase, int levelIndex, bool resultSettled) {
    if (m_folder.empty()) return;
    if (phase != m_phase) {
      m_phase = phase;
      m_since = 0.0f;
      m_taken = false;
    }
    m_since += engine::Time::unscaledDeltaTime;
    if (m_taken) return;
    const char* what = nullptr;
    if (phase == Autopilot::Phase::Menu && m_since >= kMenuShotAfter) what = "menu";
    if (phase == Autopilot::Phase::Shop && m_since >= kMenuShotAfter) what = "shop";
    if (phase == Autopilot::Phase::Driving && m_since >= kDriveShotAfter) what = "drive";
    // The result once its buttons have grown in: the picture shows what the player can press.
    if (phase == Autopilot::Phase::Result && m_since >= kScreenShotAfter &&
        (resultSettled || m_since >= kScreenShotLatest))
      what = "result";
    if (!what) return;
    m_taken = true;
    // One picture of each kind per level: the menu shows again after the shop closes.
    if (!m_shot.insert(std::to_string(levelIndex) + what).second) return;
    const std::string scene = engine::Scenes::GetActiveScene().name();
    const std::string file = (fs::path(m_folder) / fmt::format("{:02}_{}_{}.png", levelIndex, scene, what)).string();
    if (engine::Renderer::Screenshot(file)) m_report.screenshots.push_back(file);
  }

 private:
  std::string m_folder;
  SessionReport& m_report;
  Autopilot::Phase m_phase = Autopilot::Phase::Waiting;
  float m_since = 0.0f;
  bool m_taken = false;
  std::set<std::string> m_shot;
};

// Resident memory of this process in MiB (0 where the system does not tell).
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool StartDevice(const SessionOptions& o, bool& windowed) {
  windowed = false;
  if (o.window && engine::Renderer::Initialize(engine::RenderBackend::Window, o.width, o.height, "Crestrun")) {
    windowed = true;
    // A player at a window hears the game; without a sound device it plays on silently.
    engine::AudioMixer::OpenDevice();
    return true;
  }
  if (o.window) Log::Warning("crestrun: no window; playing headless");
  engine::Screen::SetResolution(o.width, o.height);
  // Nothing is shown or saved: skip building frames nobody will see.
  if (o.screenshots.empty()) {
    engine::Renderer::SetBuildFramesWithoutDevice(false);
    return true;
  }
  if (!engine::Renderer::Initialize(engine::RenderBackend::Offscreen, o.width, o.height)) {
    Log::Error("crestrun: no graphics device; screenshots cannot be written");
    return false;
  }
  return true;
}

// The levels the run plays and the scene it opens first (empty: the loader). Returns why the run
// cannot start; empty when it can.
std::string FindSessionLevels(const SessionOptions& o, std::vector<content::levels::LevelEntry>& levels,
                              std::string& firstScene) {
  firstScene = o.scene;
  if (!o.levelFile.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(o.levelFile, ec)) return "no level file '" + o.levelFile.string() + "'";
    levels.push_back({o.levelFile.stem().string(), fs::absolute(o.levelFile, ec)});
    firstScene = levels.front().scene;
  } else {
    levels = content::levels::FindLevelFiles(o.levelsFolder);
  }
  if (levels.empty()) {
    std::string why = "no level files (level_*.json) in '" + o.levelsFolder.string() + "'";
    std::error_code ec;
    if (!std::filesystem::is_directory(engine::Assets::Root(), ec)) why += ": " + engine::Assets::SearchReport();
    return why;
  }
  bool known = firstScene.empty();
  for (const auto& l : levels) known = known || l.scene == firstScene;
  if (!known) return "no level scene named '" + firstScene + "'";
  // Without usable progression tables there is no car to drive and no menu to show.
  if (!UpgradeData::LoadDefault())
    return "the progression tables (data/UpgradeData.json) cannot be used; the errors above say why";
  if (!o.screenshots.empty()) {
    std::error_code ec;
    fs::create_directories(o.screenshots, ec);
    if (ec) return "cannot create the screenshot folder '" + o.screenshots + "': " + ec.message();
  }
  return {};
}

// The input the run reads: scripted touches for the driver, the window's devices, or none.
engine::ScriptedInput* InstallInput(bool autoplay, bool windowed) {
  if (autoplay) {
    auto input = std::make_unique<engine::ScriptedInput>();
    engine::ScriptedInput* script = input.get();
    engine::Input::SetBackend(std::move(input));
    return script;
  }
  if (windowed) engine::Input::SetBackend(std::make_unique<engine::SdlInput>());
  return nullptr;
}

// Registers the scenes and opens the first. Returns the count of level builds that failed
// before it, to tell a failed build of this run from earlier ones.
int OpenScenes(const std::vector<content::levels::LevelEntry>& levels, const std::string& firstScene, bool dev) {
  std::vector<std::string> names;
  names.reserve(levels.size());
  for (const auto& l : levels) names.push_back(l.scene);
  content::screens::SetDeveloperMode(dev);
  content::loader::RegisterLoaderScene(names);
  content::levels::RegisterLevelScenes(levels);
  // A load outside a frame builds at once, so the count is taken before the first one.
  const int buildFailures = content::levels::LevelBuildFailures();
  if (firstScene.empty()) {
    engine::Scenes::LoadScene(content::loader::kLoaderScene);
  } else {
    // The managers come first, so that the level's car spawner finds the selected car.
    content::loader::BuildLoaderContent(false);
    engine::Runtime::Step(0.0f);
    engine::Scenes::LoadScene(firstScene);
  }
  return buildFailures;
}

// The frame time of the next frame at a window, after its keys are read; none when the player
// closed the window.
std::optional<float> BeginWindowFrame(engine::WindowFramePacer& pacer) {
  if (engine::Input::quitRequested() || engine::App::quitRequested) return std::nullopt;
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
      engine::Input::GetGamepadButtonDown(engine::GamepadButton::Menu))
    if (GameStateManager* flow = GameStateManager::Inst.get()) flow->PauseButtonPressed();
  return pacer.BeginFrame();
}

// The levels ended so far, as the run counts them.
struct LevelTally {
  size_t printed = 0;  // records already in the report
  int finished = 0;
  int lossesInARow = 0;
};

// Puts the records of the levels that ended since the last call into the report and on out, and
// fails the run on a level lost too often in a row.
void ReportNewRecords(const LevelRecorder& recorder, const SessionOptions& o, const Autopilot* driver,
                      LevelTally& tally, SessionReport& report, std::ostream& out,
                      const std::function<void(std::string)>& fail) {
  for (; tally.printed < recorder.records().size(); ++tally.printed) {
    const LevelRecord& r = recorder.records()[tally.printed];
    report.records.push_back(r);
    out << FormatRecord(r) << std::endl;
    if (r.result == PlayerResult::Finish) {
      ++tally.finished;
      tally.lossesInARow = 0;
      // Long runs show whether memory stays level.
      if (o.memoryEvery > 0 && tally.finished % o.memoryEvery == 0)
        out << fmt::format("memory {:.1f} MiB after {} levels ({} restarts pressed)", ResidentMiB(), tally.finished,
                           driver ? driver->restarts() : 0)
            << std::endl;
    } else if (++tally.lossesInARow > o.maxLossesPerLevel && o.autoplay) {
      fail(fmt::format("level {} ({}) was lost {} times in a row", r.levelNumber, r.scene, tally.lossesInARow));
    }
  }
}

}  // namespace

SessionReport RunSession(const SessionOptions& o, std::ostream& out) {
  SessionReport report;
  g_restartAsked = false;
  if (o.restartOnSignal) std::signal(SIGUSR1, AskRestart);
  auto fail = [&](std::string why) {
    Log::Error("crestrun: " + why);
    report.failure = std::move(why);
    report.exitCode = 1;
  };

  std::vector<content::levels::LevelEntry> levels;
  std::string firstScene;
  if (std::string why = FindSessionLevels(o, levels, firstScene); !why.empty()) {
    fail(std::move(why));
    return report;
  }
  bool windowed = false;
  if (!StartDevice(o, windowed)) {
    report.exitCode = 1;
    report.failure = "no graphics device";
    return report;
  }
  engine::ScriptedInput* script = InstallInput(o.autoplay, windowed);
  const int buildFailures = OpenScenes(levels, firstScene, o.dev);

  AutopilotOptions driverOptions = o.driver;
  driverOptions.visitShop = driverOptions.visitShop || !o.screenshots.empty();
  std::unique_ptr<Autopilot> driver = script ? std::make_unique<Autopilot>(*script, driverOptions) : nullptr;
  LevelRecorder recorder;
  Photographer photographer(o.screenshots, report);
  const int wanted = o.levels > 0 ? o.levels : (windowed ? 0 : 1);
  LevelTally tally;
  float headlessTime = 0.0f;

  engine::WindowFramePacer pacer;
  std::string saveNotice;
  while (report.exitCode == 0) {
    // What went wrong with the save file, in the player's words, each time it changes.
    if (std::string notice = engine::Preferences::Notice(); notice != saveNotice) {
      if (!notice.empty()) out << "save: " << notice << std::endl;
      saveNotice = std::move(notice);
    }
    if (g_restartAsked.exchange(false)) {
      const std::string scene = firstScene.empty() ? engine::Scenes::GetActiveScene().name() : firstScene;
      out << "restarting " << scene << " from its file" << std::endl;
      engine::Scenes::LoadScene(scene);
    }
    float dt = kHeadlessFrame;
    if (windowed) {
      const std::optional<float> frame = BeginWindowFrame(pacer);
      if (!frame) break;
      dt = *frame;
    }
    if (driver) driver->BeforeFrame();
    engine::Runtime::Step(dt);
    report.gameSeconds += dt;
    recorder.AfterFrame();
    photographer.AfterFrame(driver ? driver->phase() : Autopilot::Phase::Waiting, tally.finished + 1,
                            driver && driver->resultSettled());
    if (windowed) pacer.EndFrame();

    ReportNewRecords(recorder, o, driver.get(), tally, report, out, fail);
    if (content::levels::LevelBuildFailures() != buildFailures)
      fail("the level scene '" + engine::Scenes::GetActiveScene().name() + "' cannot be built");
    if (report.exitCode != 0) break;
    if (wanted > 0 && tally.finished >= wanted) break;
    if (!driver && !windowed) {
      headlessTime += dt;
      if (headlessTime >= o.headlessSeconds) break;
      continue;
    }
    if (driver && recorder.secondsSinceProgress() > o.stallSeconds)
      fail(fmt::format("no level ended in {:.0f} s of game time in scene '{}' ({})", o.stallSeconds,
                       engine::Scenes::GetActiveScene().name(), DescribeStall(*driver)));
  }

  if (o.restartOnSignal) std::signal(SIGUSR1, SIG_DFL);
  engine::Input::SetBackend(nullptr);
  engine::Runtime::Reset();
  engine::Renderer::Shutdown();
  return report;
}

SessionReport RunScreenTour(const std::string& folder, const fs::path& levelsFolder, int width, int height, int level) {
  SessionReport report;
  auto fail = [&](const std::string& why) {
    Log::Error("crestrun: screen tour: " + why);
    if (report.failure.empty()) report.failure = why;
    report.exitCode = 1;
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    fail("cannot create the screenshot folder '" + folder + "': " + ec.message());
    return report;
  }
  // A fresh install in memory, with the second car for sale and an empty wallet: the refused
  // purchase has something to refuse.
  engine::Preferences::UseMemory();
  engine::Preferences::SetInt("Upgrades_FirstRunDone", 1);
  engine::Preferences::SetInt("Car_0_Unlocked", 1);
  engine::Preferences::SetInt("Car_0_Purchased", 1);
  engine::Preferences::SetInt("Car_1_Unlocked", 1);
  // The level shows under its own number, as a player reaching it would see it.
  engine::Preferences::SetInt(progression_keys::kLevelNumber, std::max(level, 0) + 1);
  engine::AudioMixer::UseNullBackend();
  engine::Haptics::UseRecorder();
  MGPCore::SetLogPath("");
  if (!engine::Renderer::Initialize(engine::RenderBackend::Offscreen, width, height)) {
    fail("no graphics device; screenshots cannot be written");
    return report;
  }
  engine::ScriptedInput* input = OpenLevel(levelsFolder, level, width, height);
  if (!input) {
    fail("no level files (level_*.json) in '" + levelsFolder.string() + "'");
    engine::Renderer::Shutdown();
    return report;
  }
  auto frames = [&](float seconds) {
    const int n = static_cast<int>(seconds / kHeadlessFrame);
    input->Idle(n);
    for (int i = 0; i < n; ++i) engine::Runtime::Step(kHeadlessFrame);
  };
  auto shoot = [&](const char* screen, bool reached) {
    if (!reached) return fail(std::string("the ") + screen + " was not reached");
    const std::string file = (fs::path(folder) / fmt::format("session_{}.png", screen)).string();
    if (engine::Renderer::Screenshot(file))
      report.screenshots.push_back(file);
    else
      fail("cannot write " + file);
  };
  frames(1.5f);
  MenuView* menu = engine::Object::FindFirst<MenuView>();
  if (!menu || !menu->isRunning()) {
    fail("the level's menu did not open");
    engine::Input::SetBackend(nullptr);
    engine::Runtime::Reset();
    engine::Renderer::Shutdown();
    return report;
  }
  SettingsView* settings = menu->_settingsView.get();
  menu->OpenSettings();
  frames(0.3f);
  shoot("settings", settings && settings->sceneObject()->shownInTree());
  if (settings) settings->Close();

  menu->OpenShopView();
  frames(1.0f);
  ShopView* shop = engine::Object::FindFirst<ShopView>();
  shoot("garage", shop && shop->isRunning());
  if (shop) {
    shop->OnClickCarItem(1);
    frames(0.8f);
    shop->OnPurchaseButton();
    frames(0.15f);
    engine::Text* note = shop->_refusedText.get();
    shoot("refused", note && note->sceneObject()->shownInTree());
    shop->CloseView();
  }
  frames(0.5f);

  // Hold to drive, then pause three seconds into the drive.
  input->Press({width * 0.5f, height * 0.55f}).Hold(150);
  for (int i = 0; i < 150; ++i) engine::Runtime::Step(kHeadlessFrame);
  GameStateManager* flow = GameStateManager::Inst.get();
  if (flow) flow->PauseButtonPressed();
  frames(0.3f);
  shoot("pause", GameStateManager::IsPaused());
  if (flow) flow->ResumeButtonPressed();
  input->Release();
  frames(0.1f);

  // Off the course: the car is put into one of the lose colliders beside the road.
  PlayerControls* car = engine::Object::FindFirst<PlayerControls>();
  engine::SceneObject* edge = engine::SceneObject::FindWithTag("Lose");
  if (car && edge) car->transform()->SetPosition(edge->transform()->position());
  frames(2.5f);
  LoseView* lose = engine::Object::FindFirst<LoseView>();
  shoot("lose", lose && lose->isRunning());

  // Saving fails: another copy of the game holds the save file. The menu after the retry
  // carries the notice below its controls.
  if (engine::Button* retry = lose ? lose->_continueButton.get() : nullptr) retry->Press();
  frames(2.0f);
  const fs::path scratch = fs::temp_directory_path() / fmt::format("crestrun-screen-tour-{}", getpid());
  fs::create_directories(scratch, ec);
  const std::string store = (scratch / "prefs.sqlite3").string();
  {
    std::unique_ptr<engine::PrefsBackend> otherCopy = engine::OpenSqlitePrefs(store);
    engine::Preferences::Save();
    engine::Preferences::UseFile(store);
    frames(0.3f);
    const SaveNoticeBanner* notice = engine::Object::FindFirst<SaveNoticeBanner>();
    menu = engine::Object::FindFirst<MenuView>();
    shoot("save_notice", notice && notice->_banner && notice->_banner->shownInTree() && menu && menu->isRunning());
    engine::Preferences::UseMemory();
  }
  fs::remove_all(scratch, ec);

  engine::Input::SetBackend(nullptr);
  engine::Runtime::Reset();
  engine::Renderer::Shutdown();
  return report;
}

void StartQuietGame() {
  engine::Runtime::Reset();
  engine::Random::InitState(1);
  engine::Preferences::UseMemory();
  engine::AudioMixer::UseNullBackend();
  engine::Haptics::UseRecorder();
  MGPCore::Shutdown();
  MGPCore::SetLogPath("");
  MGPCore::ClearMemorySink();
}

engine::ScriptedInput* OpenFirstLevel(const fs::path& levelsFolder, int width, int height) {
  return OpenLevel(levelsFolder, 0, width, height);
}

engine::ScriptedInput* OpenLevel(const fs::path& levelsFolder, int index, int width, int height) {
  auto owned = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput* input = owned.get();
  engine::Input::SetBackend(std::move(owned));
  engine::Screen::SetResolution(width, height);
  const auto levels = content::levels::FindLevelFiles(levelsFolder);
  if (levels.empty()) return nullptr;
  const auto& level = levels[static_cast<size_t>(std::max(index, 0)) % levels.size()];
  content::loader::RegisterLoaderScene({level.scene});
  content::levels::RegisterLevelScenes({level});
  engine::Scenes::LoadScene(content::loader::kLoaderScene);
  return input;
}

}  // namespace session
