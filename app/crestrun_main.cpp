// crestrun: the game. It opens a window when a display exists and plays headless otherwise;
// --autoplay lets the built-in driver play, and every level played prints one line. --demo-scene
// shows the rendered demo scene: in a window when there is a display, offscreen
// with --headless or --screenshots DIR (which writes DIR/demo_scene.png). Escape or closing the
// window ends it; F11 toggles full screen in a window, as in the game. --scene arcade plays the
// arcade kit's playground the same way; --dev adds the developer overlay (tuning panel,
// frame-rate readout) to the scene shown. --quality low draws without shadows and smoothed edges;
// --antialiasing picks how high quality smooths them.
// --level PATH.json plays one level file on its own (the built-in driver plays it headless) and
// prints whether and how it was finished.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/contact_sheet.h"
#include "app/demo_scene.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/content/arcade/arcade_playground.h"
#include "game/content/arcade/dev_overlay.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"

namespace {
using namespace engine;

struct DemoOptions {
  std::string screenshots;
  bool headless = false;
  int width = 1280;
  int height = 720;
  float seconds = 1.5f;  // of game time before the screenshot, or of a headless run
  int seed = 1234;
  std::string scene;  // empty: the demo scene
  bool dev = false;
};

int RunDemoScene(const DemoOptions& o) {
  const bool offscreen = o.headless || !o.screenshots.empty();
  bool started = false;
  if (!offscreen) started = Renderer::Initialize(RenderBackend::Window, o.width, o.height, "Crestrun");
  if (!started) {
    if (!offscreen) Log::Warning("crestrun: no window; rendering offscreen instead");
    if (!Renderer::Initialize(RenderBackend::Offscreen, o.width, o.height)) {
      Log::Error("crestrun: no graphics device; the demo scene cannot be rendered");
      return 1;
    }
  }
  const bool windowed = Renderer::backend() == RenderBackend::Window;
  if (windowed) Input::SetBackend(std::make_unique<SdlInput>());

  App::targetFrameRate = 60;
  crestrun_app::RegisterDemoScene();
  content::arcade::RegisterArcadeScene();
  const std::string sceneName = o.scene.empty() ? "DemoScene" : o.scene;
  if (!Scenes::IsRegistered(sceneName)) {
    Log::Error("crestrun: no scene named '" + sceneName + "' (try arcade)");
    Input::SetBackend(nullptr);
    Renderer::Shutdown();
    return 2;
  }
  Scenes::LoadScene(sceneName);
  if (o.dev) {
    Runtime::Step(0.0f);  // the scene is in place, so the overlay is not unloaded with the old one
    content::dev::AddDevOverlay();
  }
  const float dt = 1.0f / 60.0f;
  if (windowed) {
    WindowFramePacer pacer;
    while (!Input::quitRequested() && !App::quitRequested && !Input::GetKeyDown(KeyCode::Escape)) {
      Runtime::Step(pacer.BeginFrame());
      pacer.EndFrame();
    }
  } else {
    Runtime::RunFor(o.seconds, dt);
  }
  int rc = 0;
  if (!o.screenshots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshots, ec);
    const std::string file = (o.scene.empty() ? std::string("demo_scene") : o.scene) + ".png";
    std::string path = (std::filesystem::path(o.screenshots) / file).string();
    if (Renderer::Screenshot(path)) {
      std::printf("wrote %s (%dx%d)\n", path.c_str(), o.width, o.height);
    } else {
      rc = 1;
    }
  }
  Input::SetBackend(nullptr);
  Runtime::Reset();
  Renderer::Shutdown();
  return rc;
}
// Whether the level file could be finished, and how: "hills.json: finished | drive 25.5 s |
// coins 20 | retries 1", or "hills.json: not finished | 4 tries: Crash 3, OffTrack 1".
std::string DescribeLevelRun(const std::string& file, const session::SessionReport& report) {
  const std::string name = std::filesystem::path(file).filename().string();
  int retries = 0;
  std::map<std::string, int> losses;
  for (const autopilot::LevelRecord& r : report.records) {
    if (r.result == PlayerResult::Finish) {
      char line[160];
      std::snprintf(line, sizeof line, ": finished | drive %.1f s | coins %d | retries %d", r.driveSeconds, r.coins,
                    retries);
      return name + line;
    }
    ++retries;
    ++losses[std::string(EnumToString(r.result))];
  }
  std::string line = name + ": not finished";
  if (retries == 0) return line + " | no drive ended" + (report.failure.empty() ? "" : " (" + report.failure + ")");
  line += " | " + std::to_string(retries) + (retries == 1 ? " try:" : " tries:");
  bool first = true;
  for (const auto& [result, count] : losses) {
    line += (first ? " " : ", ") + result + " " + std::to_string(count);
    first = false;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Crestrun"};
  bool demoScene = false;
  DemoOptions demo;
  session::SessionOptions game;
  std::string prefs;
  bool widthGiven = false, heightGiven = false;
  app.add_flag("--demo-scene", demoScene, "Show the rendered demo scene");
  app.add_option("--screenshots", demo.screenshots, "Render offscreen and write PNG screenshots into DIR")
      ->type_name("DIR");
  std::string tour;
  app.add_option("--screen-tour", tour,
                 "Write pictures of the settings, garage, refused purchase, pause and lose screens and of the "
                 "notice shown when saving fails into DIR (a fresh store in memory and a scratch file; the "
                 "player's progress is not touched)")
      ->type_name("DIR");
  app.add_flag("--headless", demo.headless, "Run without a window");
  app.add_flag("--autoplay", game.autoplay, "Let the built-in driver play");
  app.add_option("--levels", game.levels, "Stop after N finished levels (headless default 1)")
      ->check(CLI::Range(1, 100000));
  app.add_option("--prefs", prefs, "The preference store file (the analytics log is written beside it)")
      ->type_name("PATH");
  app.add_option("--soak", game.driver.strayTouchesPerSecond,
                 "Stray taps per second on open screens, and lifts and restarts while driving, for soak runs")
      ->check(CLI::Range(0.0f, 10.0f));
  app.add_option("--max-losses", game.maxLossesPerLevel, "Losses in a row on one level before an autoplay run fails")
      ->check(CLI::Range(0, 1000));
  app.add_option("--memory-every", game.memoryEvery, "Print the resident memory every N finished levels")
      ->check(CLI::Range(0, 100000));
  auto* w = app.add_option("--width", demo.width, "Frame width in pixels")->check(CLI::Range(16, 8192));
  auto* h = app.add_option("--height", demo.height, "Frame height in pixels")->check(CLI::Range(16, 8192));
  app.add_option("--seconds", demo.seconds, "Seconds of game time before the screenshot, or of a headless run")
      ->check(CLI::Range(0.0f, 600.0f));
  app.add_option("--seed", demo.seed, "Seed of the random numbers");
  app.add_option("--scene", demo.scene, "Open a named scene: a level (level_01 ...) or arcade");
  app.add_flag("--dev", demo.dev, "Developer mode: the tuning panel and a frame-rate readout");
  std::string sheet;
  app.add_option("--contact-sheet", sheet,
                 "Play the first levels (--levels, default 3) in portrait and landscape and write every screenshot "
                 "on one PNG")
      ->type_name("FILE");
  std::string quality = "high";
  app.add_option("--quality", quality, "Graphics quality: high (shadows, smoothed edges) or low (neither)")
      ->check(CLI::IsMember({"high", "low"}));
  std::string antialiasing = "auto";
  app.add_option("--antialiasing", antialiasing,
                 "How high quality smooths edges: auto (multisampling on a GPU, the edge filter on software GL), "
                 "multisample or filter")
      ->check(CLI::IsMember({"auto", "multisample", "filter"}));
  std::string levelFile;
  app.add_option("--level", levelFile,
                 "Play one level file, whatever its name or folder (headless: the built-in driver plays it and its "
                 "result is printed)")
      ->type_name("PATH.json");
  app.add_flag("--restart-on-signal", game.restartOnSignal,
               "Start the level again from its file on SIGUSR1 (crestrun-author LEVEL watch --play sends it)");
  CLI11_PARSE(app, argc, argv);
  Renderer::SetQuality(quality == "low" ? RenderQuality::Low : RenderQuality::High);
  Renderer::SetAntialiasing(antialiasing == "multisample" ? Antialiasing::Multisample
                            : antialiasing == "filter"    ? Antialiasing::EdgeFilter
                                                          : Antialiasing::Automatic);
  widthGiven = w->count() > 0;
  heightGiven = h->count() > 0;
  Random::InitState(demo.seed);
  if (!sheet.empty()) {
    const int rc = contact_sheet::Write(sheet, game.levels > 0 ? game.levels : 3);
    MGPCore::Shutdown();
    return rc;
  }
  const bool levelScene = demo.scene.rfind("level_", 0) == 0;
  if (!tour.empty()) {
    const session::SessionReport report = session::RunScreenTour(tour, Assets::Root() / "levels", 720, 1280);
    for (const std::string& shot : report.screenshots) std::printf("wrote %s\n", shot.c_str());
    MGPCore::Shutdown();
    return report.exitCode;
  }
  if (demoScene || (!demo.scene.empty() && !levelScene)) return RunDemoScene(demo);

  if (!levelFile.empty() && prefs.empty()) {
    // Trying out a level file is no part of the player's game: its progress stays in memory.
    Preferences::UseMemory();
    MGPCore::SetLogPath("");
  } else {
    // The game keeps its progress in the preference store; the analytics log lives beside it.
    const std::filesystem::path store = std::filesystem::path(prefs.empty() ? Preferences::DefaultPath() : prefs);
    std::error_code ec;
    if (store.has_parent_path()) std::filesystem::create_directories(store.parent_path(), ec);
    Preferences::UseFile(store.string());
    std::filesystem::path log = store;
    log.replace_extension(".analytics.sqlite3");
    MGPCore::SetLogPath(log.string());
  }

  game.window = !demo.headless && demo.screenshots.empty();
  game.screenshots = demo.screenshots;
  game.scene = levelScene ? demo.scene : "";
  game.dev = demo.dev;
  game.headlessSeconds = demo.seconds > 0.0f ? demo.seconds : game.headlessSeconds;
  game.width = widthGiven ? demo.width : 720;
  game.height = heightGiven ? demo.height : 1280;
  game.levelsFolder = Assets::Root() / "levels";
  game.levelFile = levelFile;
  // Without a window nobody else could drive the level.
  if (!levelFile.empty() && !game.window) game.autoplay = true;
  // A soak run also presses the HUD's restart now and then: S times per minute of driving.
  game.driver.restartsPerMinute = game.driver.strayTouchesPerSecond;
  const session::SessionReport report = session::RunSession(game, std::cout);
  for (const std::string& shot : report.screenshots) std::printf("wrote %s\n", shot.c_str());
  if (!levelFile.empty()) std::cout << DescribeLevelRun(levelFile, report) << std::endl;
  Preferences::Save();
  MGPCore::Shutdown();
  return report.exitCode;
}
