// crestrun_web: the game in a browser page. The page's canvas is the window; the browser
// drives the frames (one Runtime::Step per animation frame, whose fixed physics steps are the
// desktop's); touches arrive as SDL finger events; progress lives in the browser's storage and
// is written back after every commit; sound starts once the page is first touched.
//
// Besides the level lines of the desktop game it prints one line when the menu opens
// ("menu: level 3"), when a drive starts ("drive: level 3"), when its result is known
// ("result: Crash") and whenever the stored progress changes ("progress: level 3, wallet 420").
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/web_storage.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "game/autopilot/cached_find.h"
#include "game/autopilot/level_recorder.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_state_manager.h"
#include "game/flow/level_service.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/win_view.h"
#include "sdk/publisher/mgp.h"

namespace {

using engine::Log;

constexpr const char* kSaveFolder = "/save";
constexpr const char* kAssetFolder = "/assets";

bool Shown(const engine::Script* s) { return s && s->isRunning(); }

// What the player is looking at, told once per change.
class PlayWatcher {
 public:
  void AfterFrame() {
    m_recorder.AfterFrame();
    for (; m_printed < m_recorder.records().size(); ++m_printed)
      std::printf("%s\n", autopilot::FormatRecord(m_recorder.records()[m_printed]).c_str());

    const int level = engine::Preferences::GetInt("levelNumber", 1);
    const int wallet = engine::Preferences::GetInt("Currency", 0);
    if (level != m_level || wallet != m_wallet) {
      m_level = level;
      m_wallet = wallet;
      std::printf("progress: level %d, wallet %d\n", level, wallet);
    }

    WinView* win = m_win.Get();
    LoseView* lose = m_lose.Get();
    const char* now = nullptr;
    std::string detail;
    if (Shown(win) || Shown(lose)) {
      now = "result";
      detail = Shown(win) ? "Finish" : ResultOfLoss();
    } else if (Shown(m_menu.Get())) {
      now = "menu";
    } else if (LevelService* service = m_service.Get(); service && service->isPlay()) {
      if (PlayerControls* car = m_car.Get(); car && !car->driveCompleted()) now = "drive";
    }
    // A result screen that is not the end of a drive (the screens' first frame) is not told.
    const auto is = [](const char* phase, std::string_view name) { return phase && name == phase; };
    if (is(now, "result") && !is(m_phase, "drive") && !is(m_phase, "result")) now = m_phase;
    if (now && now != m_phase) {
      if (detail.empty()) detail = "level " + std::to_string(level);
      std::printf("%s: %s\n", now, detail.c_str());
    }
    if (now) m_phase = now;
  }

 private:
  std::string ResultOfLoss() {
    const auto& records = m_recorder.records();
    return records.empty() ? "Crash" : std::string(engine::EnumToString(records.back().result));
  }

  autopilot::LevelRecorder m_recorder;
  size_t m_printed = 0;
  autopilot::CachedFind<MenuView> m_menu{true};
  autopilot::CachedFind<WinView> m_win{true};
  autopilot::CachedFind<LoseView> m_lose{true};
  autopilot::CachedFind<LevelService> m_service;
  autopilot::CachedFind<PlayerControls> m_car;
  const char* m_phase = nullptr;
  int m_level = -1, m_wallet = -1;
};

struct WebGame {
  PlayWatcher watcher;
  double lastFrame = 0.0;
  bool started = false;
};
WebGame* g_game = nullptr;

extern "C" void crestrun_audio_resumes_on_touch();  // web/library.js

// JavaScript bodies: left as written (the C++ formatter would split its operators).
// clang-format off
EM_JS(int, crestrun_canvas_width, (), {
  const size = Module.crestrunCanvasSize ? Module.crestrunCanvasSize() : null;
  return size ? size.width : (Module.canvas ? Module.canvas.clientWidth : 360);
});
EM_JS(int, crestrun_canvas_height, (), {
  const size = Module.crestrunCanvasSize ? Module.crestrunCanvasSize() : null;
  return size ? size.height : (Module.canvas ? Module.canvas.clientHeight : 640);
});
EM_JS(void, crestrun_report_started, (), {
  if (Module.crestrunStarted) Module.crestrunStarted();
});
EM_JS(void, crestrun_report_failure, (const char* why), {
  if (Module.onAbort) Module.onAbort(UTF8ToString(why));
});
// clang-format on

void Frame() {
  WebGame& g = *g_game;
  const double now = emscripten_get_now();
  // The frame's length as the browser paced it; after a hidden tab the step is capped, as the
  // desktop caps a stalled window's.
  float dt = g.lastFrame > 0.0 ? static_cast<float>((now - g.lastFrame) / 1000.0) : 1.0f / 60.0f;
  g.lastFrame = now;
  dt = std::clamp(dt, 0.0f, engine::WindowFramePacer::kMaxFrame);
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
    if (GameStateManager* flow = GameStateManager::Inst.get()) flow->PauseButtonPressed();
  engine::Runtime::Step(dt);
  engine::Renderer::Present();
  g.watcher.AfterFrame();
  if (!g.started) {
    g.started = true;
    crestrun_report_started();
  }
}

void Start() {
  const std::string store = std::string(kSaveFolder) + "/prefs.sqlite3";
  engine::Preferences::UseFile(store);
  MGPCore::SetLogPath(std::string(kSaveFolder) + "/prefs.analytics.sqlite3");
  engine::Assets::SetRoot(kAssetFolder);

  const int width = std::max(16, crestrun_canvas_width());
  const int height = std::max(16, crestrun_canvas_height());
  if (!engine::Renderer::Initialize(engine::RenderBackend::Window, width, height, "Crestrun")) {
    crestrun_report_failure("no WebGL 2 context");
    return;
  }
  engine::Input::SetBackend(std::make_unique<engine::SdlInput>());
  // WebAudio: the context opens now and plays once the page is first touched.
  if (engine::AudioMixer::OpenDevice()) crestrun_audio_resumes_on_touch();

  const auto levels = content::levels::FindLevelFiles(engine::Assets::Root() / "levels");
  if (levels.empty()) {
    Log::Error("crestrun: no level files in the data package");
    crestrun_report_failure("no levels in the data package");
    return;
  }
  std::vector<std::string> names;
  for (const auto& l : levels) names.push_back(l.scene);
  content::loader::RegisterLoaderScene(names);
  content::levels::RegisterLevelScenes(levels);
  engine::Scenes::LoadScene(content::loader::kLoaderScene);

  g_game = new WebGame();  // lives as long as the page
  emscripten_set_main_loop(&Frame, 0, false);
}

}  // namespace

int main() {
  engine::Random::InitState(1234);  // the desktop game's default seed
  engine::MountWebStorage(kSaveFolder, &Start);
  return 0;  // the page goes on running the frames
}
