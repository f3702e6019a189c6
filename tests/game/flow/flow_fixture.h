/*
 * Runs the game flow headlessly, with the steps a player would take left to the test. A fake's
 * ShowView or StartPlayerAsync makes a new CompletionSource and returns its task, which stays open
 * until the test calls PressPlay, End or Leave. FlowTest registers scenes as build functions; Boot
 * loads the loader and steps frames until the menu has been asked to show, then StartDrive presses
 * play and steps until the car is started. Each level build refills the fixture's single
 * LevelScene, whose build count tells a new scene from the previous one. SetUp and TearDown reset
 * the engine and game statics that tests share.
 */
#pragma once
// Shared set-up of the game-flow tests: fake screens and a fake car that record what the level
// service asks of them and complete their tasks when a test says so, level scenes built from
// them, a loader scene with the game manager and the upgrades manager, and an in-memory store
// and analytics sink.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/screen.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"
#include "game/debug/data_holder.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_state_manager.h"
#include "game/flow/level_service.h"
#include "game/framework/pref_store.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/tutorial_manager.h"
#include "game/screens/win_view.h"
#include "sdk/publisher/mgp.h"

namespace flowtest {

// The 2 s limit of MenuOpenAfter is therefore about 120 frames, and the 1 s limit of StartDrive
// about 60.
constexpr float kDt = 1.0f / 60.0f;  // seconds per test frame

class FakeMenu : public MenuView {
 public:
  struct Call {
    ShopView* shop;
    bool isTutorial, isRestartLevel;
    int levelNumber;
    size_t eventsBefore;  // analytics events recorded when the menu opened
  };
  std::vector<Call> calls;
  engine::CompletionSource<> done;

  engine::Task<> ShowView(ShopView* shop, bool isTutorial, bool isRestartLevel, int levelNumber) override {
    // The sink size works as an index: with 3 recorded here, events 0 to 2 came before this
    // opening and event 3 onwards after it, as long as the sink is not cleared in between.
    calls.push_back({shop, isTutorial, isRestartLevel, levelNumber, MGPCore::memorySink().size()});
    done = engine::CompletionSource<>();
    return done.Task();
  }
  // Finishes the latest opening only. A second press for it does nothing, and a press before the
  // first ShowView is lost, because ShowView replaces the source.
  void PressPlay() {
    if (!done.IsCompleted()) done.SetResult();
  }
};

class FakeCar : public PlayerControls {
 public:
  int starts = 0, stops = 0, particles = 0;
  std::vector<bool> finishCamera;
  // -1 means not called yet; afterwards each holds the time of the latest call.
  float finishCameraTime = -1, particlesTime = -1;
  bool hudPassed = false;
  engine::CompletionSource<PlayerResult> drive;

  // Nothing moves: the drive lasts until End. A new source per start lets the same car be driven
  // again after a finished drive.
  engine::Task<PlayerResult> StartPlayerAsync(bool withHud) override {
    ++starts;
    hudPassed = withHud;
    drive = engine::CompletionSource<PlayerResult>();
    return drive.Task();
  }
  // Only counts. The drive's task stays open, so a test that wants it finished still has to call
  // End.
  void StopPlayer() override { ++stops; }
  void SetFinishCamera(bool on) override {
    finishCamera.push_back(on);
    finishCameraTime = engine::Time::time;
  }
  void PlayFinishParticles() override {
    ++particles;
    particlesTime = engine::Time::time;
  }
  // The result is set before DriveEnded is raised, so a listener finds the drive already
  // completed. The early return keeps a repeated End from raising the event twice for one drive.
  void End(PlayerResult r) {
    if (drive.IsCompleted()) return;
    drive.SetResult(r);
    DriveEnded.Raise(r);  // as the real car does
  }
};

class FakeHud : public InGameView {
 public:
  struct Show {
    int level, money;
    bool steer;
  };
  // Every call is appended in order, so a test can check the sequence of values as well as the
  // last one.
  std::vector<Show> shows;
  std::vector<float> progress;
  std::vector<int> money;
  int closes = 0, steerHintsOff = 0;

  void ShowView(int level, int m, bool steer) override { shows.push_back({level, m, steer}); }
  void DisableSteerTutorialEndLevel() override { ++steerHintsOff; }
  void CloseView() override { ++closes; }
  void SetProgress(float p) override { progress.push_back(p); }
  void SetMoney(int m) override { money.push_back(m); }
};

class FakeLose : public LoseView {
 public:
  std::vector<PlayerResult> shown;
  float shownTime = -1;
  engine::CompletionSource<> done;
  // Completes only through Leave, which acts on the source made by the latest call.
  engine::Task<> ShowView(PlayerResult r) override {
    shown.push_back(r);
    shownTime = engine::Time::time;
    done = engine::CompletionSource<>();
    return done.Task();
  }
  void Leave() {
    if (!done.IsCompleted()) done.SetResult();
  }
};

// Like the real win screen, credits the level (WinView::RewardTaken) while it shows; the test
// leaves it.
class FakeWin : public WinView {
 public:
  struct Call {
    bool withNextCar;
    float progressCar, progressNextCar;
    CarData* nextCar;
    int countMoney, moneyLevel, levelNumber;
  };
  std::vector<Call> calls;
  float shownTime = -1;
  engine::CompletionSource<> done;

  engine::Task<> ShowView(float pc, float pn, CarData* next, int count, int reward, int level) override {
    // The braces fill Call by position: reward lands in moneyLevel and level in levelNumber.
    // Reordering the fields of Call means reordering both of these lists.
    return Shown({true, pc, pn, next, count, reward, level});
  }
  engine::Task<> ShowViewWithoutNextCar(int count, int reward, int level) override {
    // The zeros and the null car are fillers; withNextCar being false marks them as not passed by
    // the caller.
    return Shown({false, 0, 0, nullptr, count, reward, level});
  }
  void Leave() {
    if (!done.IsCompleted()) done.SetResult();
  }

 private:
  engine::Task<> Shown(Call c) {
    calls.push_back(c);
    shownTime = engine::Time::time;
    // Raised before the new source exists and before the caller gets its task, so the reward is
    // announced while the screen still counts as open.
    RewardTaken.Raise();
    done = engine::CompletionSource<>();
    return done.Task();
  }
};

// Overrides nothing, so ShopView's own code runs.
class FakeShop : public ShopView {};

// Records the one-shots the flow asks for, and still plays them.
class RecordingAudio : public AudioManager {
 public:
  std::vector<AudioType> once;
  void PlayAudioOnce(AudioType type) override {
    // Noted before the base call, so the order of requests is kept whatever the base class does
    // with the sound.
    once.push_back(type);
    AudioManager::PlayAudioOnce(type);
  }
};

inline engine::Template MakeTemplate(std::string name, std::function<engine::SceneObject*()> build) {
  engine::Template t;
  t.name = std::move(name);
  t.build = std::move(build);
  return t;
}

// What a level scene holds; a recipe fills it each time the scene is built.
struct LevelScene {
  // Null until the first build; menu, hud and shop also stay null when the options leave them out,
  // so check before use.
  engine::Ref<FakeMenu> menu;
  engine::Ref<FakeCar> car;
  engine::Ref<FakeHud> hud;
  engine::Ref<FakeLose> lose;
  engine::Ref<FakeWin> win;
  engine::Ref<FakeShop> shop;
  engine::Ref<Joystick> joystick;
  engine::Ref<engine::Transform> finish;
  engine::Ref<GameStateManager> flow;
  engine::Ref<RecordingAudio> audio;
  engine::Ref<engine::Text> caption;
  // Goes up with every build and is not reset by one, which is what MenuOpenAfter relies on.
  int builds = 0;
};

// Which parts a level scene gets.
struct SceneOptions {
  bool withHud = true;
  bool withShop = true;
  bool withMenu = true;
  std::vector<int> steerLevels;
  std::vector<int> forceLevels;
  engine::Vector3 finishAt{0, 0, 100};
  std::function<void()> extra;  // more objects for the scene

  static SceneOptions Tutorials(std::vector<int> steer, std::vector<int> force) {
    SceneOptions o;
    o.steerLevels = std::move(steer);
    o.forceLevels = std::move(force);
    return o;
  }
  static SceneOptions WithoutMenu() {
    SceneOptions o;
    o.withMenu = false;
    return o;
  }
};

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    // A fixed seed gives every test the same random sequence, whatever ran before it.
    engine::Random::InitState(42);
    engine::AudioMixer::UseNullBackend();
    haptics = &engine::Haptics::UseRecorder();
    engine::Screen::SetResolution(1080, 2340);
    MGPCore::Shutdown();
    MGPCore::SetLogPath("");
    MGPCore::ClearMemorySink();
    DataHolder::Data = std::make_shared<ScriptableGeneralData>();
    // Differs from the neutral 1.0, so a test can tell whether this setting was applied to the
    // time scale.
    DataHolder::Data->TimeScale = 0.8f;
  }
  void TearDown() override {
    // Comes first, while DataHolder::Data still exists, so code run by the reset can still read
    // it.
    engine::Runtime::Reset();
    engine::Time::timeScale = 1.0f;
    MGPCore::Shutdown();
    MGPCore::ClearMemorySink();
    DataHolder::Data.reset();
    engine::Screen::ResetToDefaults();
  }

  // Registers level scenes named Level1..LevelN (or the given names) built from fakes.
  void RegisterLevels(const std::vector<std::string>& names, const SceneOptions& opts = {}) {
    // The options are captured by value because the scene is built later, when the caller's object
    // may be gone. The captured fixture pointer ties the registered scenes to this test's
    // lifetime.
    for (const std::string& name : names) engine::Scenes::Register(name, [this, opts] { BuildLevel(opts); });
  }

  static std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    // Numbering starts at 1: a count of 3 gives Level1, Level2 and Level3, and 0 gives an empty
    // list.
    for (int i = 1; i <= count; ++i) names.push_back("Level" + std::to_string(i));
    return names;
  }

  void BuildLevel(const SceneOptions& opts) {
    LevelScene& s = scene;
    ++s.builds;
    // Stays open to the end of the function, so fields assigned after Add, such as the tutorial
    // levels and the flow's buttons, are set before the batch closes.
    engine::ConstructionBatch batch;
    auto* finish = engine::SceneObject::Create("FinishLine");
    finish->SetTag("Finish");
    finish->transform()->SetPosition(opts.finishAt);
    s.finish = finish->transform();
    s.car = engine::SceneObject::Create("Car")->Add<FakeCar>();
    auto* stick = engine::SceneObject::Create("Joystick");
    stick->Add<engine::FadeGroup>();
    s.joystick = stick->Add<Joystick>();
    // Assigning null also clears the handle left by an earlier build with other options.
    s.menu = opts.withMenu ? engine::SceneObject::Create("Menu")->Add<FakeMenu>() : nullptr;
    s.hud = opts.withHud ? engine::SceneObject::Create("Hud")->Add<FakeHud>() : nullptr;
    s.shop = opts.withShop ? engine::SceneObject::Create("Shop")->Add<FakeShop>() : nullptr;
    s.win = engine::SceneObject::Create("Win")->Add<FakeWin>();
    s.lose = engine::SceneObject::Create("Lose")->Add<FakeLose>();

    auto* tutorial = engine::SceneObject::Create("Tutorial")->Add<TutorialManager>();
    tutorial->_levelsSteerTutorial = opts.steerLevels;
    tutorial->_levelsForceTutorial = opts.forceLevels;

    auto* audioGo = engine::SceneObject::Create("Audio");
    auto* audio = audioGo->Add<RecordingAudio>();
    // One-shots, loops and music each get an emitter on a child object of their own; only the last
    // two are set to loop.
    audio->_audioSourceOnce = engine::SceneObject::Create("Once", audioGo->transform())->Add<engine::SoundEmitter>();
    auto* loop = engine::SceneObject::Create("Loop", audioGo->transform())->Add<engine::SoundEmitter>();
    loop->loop = true;
    audio->_audioSourceLoop = loop;
    auto* music = engine::SceneObject::Create("Music", audioGo->transform())->Add<engine::SoundEmitter>();
    music->loop = true;
    audio->_backgroundGameSource = music;
    audio->_audios = AudioTable::Load();
    s.audio = audio;

    engine::SceneObject::Create("Haptics")->Add<HapticsService>();

    auto* canvas = engine::SceneObject::CreateUI("Canvas");
    canvas->Add<engine::Canvas>();
    canvas->Add<engine::CanvasScale>();
    auto* flow = canvas->Add<GameStateManager>();
    flow->PlayButton = engine::SceneObject::CreateUI("Play", canvas->transform());
    flow->NextLevelButton = engine::SceneObject::CreateUI("Next", canvas->transform());
    flow->PauseOverlayScreen = engine::SceneObject::CreateUI("Pause", canvas->transform());
    auto* caption = engine::SceneObject::CreateUI("Caption", canvas->transform())->Add<engine::Text>();
    flow->LevelText = caption;
    s.caption = caption;
    // The service is the real LevelService, not a fake. The lambda captures nothing, so it can run
    // after this function has returned.
    flow->_levelServiceTemplate = MakeTemplate("LevelService", [] {
      auto* go = engine::SceneObject::Create("LevelService");
      go->Add<LevelService>();
      return go;
    });
    s.flow = flow;
    // Runs last, when the handles in scene are filled but the batch is still open, so the extra
    // objects can refer to the others.
    if (opts.extra) opts.extra();
  }

  // The loader scene: the game manager and the upgrades manager, both kept across loads.
  void RegisterLoader(const std::vector<std::string>& levels) {
    engine::Scenes::Register("Loader", [levels] {
      engine::ConstructionBatch batch;
      auto* go = engine::SceneObject::Create("GameManager");
      auto* gm = go->Add<GameManager>();
      gm->IsLoaderScene = true;
      gm->UseOldStyleSceneHandling = false;
      auto funnel = std::make_shared<LevelFunnel>();
      funnel->Levels = levels;
      gm->m_levelFunnel = funnel;
      MakeUpgrades();
    });
  }

  static void MakeUpgrades() {
    auto* up = engine::SceneObject::Create("Upgrades");
    auto* m = up->Add<UpgradesManager>();
    auto data = UpgradeData::LoadDefault();
    // Falls back to empty data when the default cannot be loaded, so m_upgradeData is never null.
    m->m_upgradeData = std::make_shared<UpgradeData>(data ? std::move(*data) : UpgradeData{});
    engine::Object::KeepAcrossLoads(up);
  }

  // Boots the game from the loader scene until the level's menu is open.
  void Boot(int levelCount = 5, const SceneOptions& opts = {}) {
    // Both calls take the same names, so each level in the funnel has a scene registered for it.
    RegisterLevels(Names(levelCount), opts);
    RegisterLoader(Names(levelCount));
    engine::Scenes::LoadScene("Loader");
    // Waits from 0 rather than the current count, since the load may already have built the level.
    // This fits a fresh fixture, where no level has been built before.
    ASSERT_TRUE(MenuOpenAfter(0)) << "the level's menu never opened";
  }

  // Steps until a level scene has been built anew and its menu asked to show.
  // A load requested outside a frame builds at once: pass the build count from before it.
  bool MenuOpen(float maxSeconds = 2.0f) { return MenuOpenAfter(scene.builds, maxSeconds); }
  // If the count was 1 and a load has already raised it to 2, MenuOpen would wait for a third
  // build, while passing 1 here accepts the second. Without a menu it runs to the limit and
  // returns false.
  bool MenuOpenAfter(int builds, float maxSeconds = 2.0f) {
    return engine::Runtime::RunUntil([&] { return scene.builds > builds && scene.menu && !scene.menu->calls.empty(); },
                                     maxSeconds, kDt);
  }

  // Presses play and steps until the drive has started.
  void StartDrive() {
    ASSERT_TRUE(scene.menu);
    scene.menu->PressPlay();
    // Each build makes a new FakeCar with starts at 0, so this sees the current scene's car. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(engine::Runtime::RunUntil([&] { return scene.car && scene.car->starts > 0; }, 1.0f, kDt));
  }

  static int CountEvents(const std::string& name) {
    int n = 0;
    for (const MGP::Event& e : MGPCore::memorySink()) n += e.name == name ? 1 : 0;
    return n;
  }
  // Returns copies in recorded order, so the list stays valid when more events arrive or the sink
  // is cleared.
  static std::vector<MGP::Event> Events(const std::string& name) {
    std::vector<MGP::Event> out;
    for (const MGP::Event& e : MGPCore::memorySink())
      if (e.name == name) out.push_back(e);
    return out;
  }
  // The unusual default tells a key that was never written from one stored as 0.
  static int Stored(const std::string& key, int absent = -1000) { return engine::Preferences::GetInt(key, absent); }
  static std::string ActiveScene() { return engine::Scenes::GetActiveScene().name(); }

  LevelScene scene;
  engine::HapticsRecorder* haptics = nullptr;
};

}  // namespace flowtest
