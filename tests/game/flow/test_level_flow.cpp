// One level end to end: the loader scene, the level service's sequence, the level position and
// number in the store, restarts, and the analytics the flow sends.
#include <algorithm>
#include <functional>

#include "engine/async/routine.h"
#include "flow_fixture.h"

using namespace flowtest;
using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;

// Plays levels from the loader scene to the end screens and on to the next scene, with fakes that
// record what the flow tells the menu, HUD, car and screens. Boot brings the flow to the waiting
// menu, StartDrive presses play, the car's End finishes the drive with a result, and Leave on the
// win or lose screen moves on to the next load. Each load builds the scene anew and replaces the
// handles in scene, so a test that restarts notes scene.builds first and waits for a menu from a
// later build.
class LevelFlowTest : public FlowTest {};

TEST_F(LevelFlowTest, FreshInstallStartsAtTheFirstEntryWithOneLevelUpBeforeTheMenu) {
  Boot();
  EXPECT_EQ(ActiveScene(), "Level1");
  ASSERT_EQ(scene.menu->calls.size(), 1u);
  // A reference into the first scene's menu, so it may only be read before the restart below
  // replaces that scene.
  const FakeMenu::Call& call = scene.menu->calls[0];
  EXPECT_EQ(call.levelNumber, 1);
  EXPECT_FALSE(call.isRestartLevel);
  EXPECT_EQ(call.shop, scene.shop.get());
  EXPECT_EQ(GameManager::Instance->indexLevel(), 0);
  EXPECT_EQ(engine::App::targetFrameRate, 60);
  EXPECT_TRUE(MGPCore::isSetUp());

  auto ups = Events("levelUp");
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].value, 1);
  EXPECT_TRUE(ups[0].params.empty());
  EXPECT_EQ(call.eventsBefore, 1u) << "the level-up is sent before the menu opens";
  EXPECT_EQ(Stored("levelUpFirst"), 1);
  EXPECT_EQ(scene.caption->text, "LEVEL 1");

  // A second start of the same level (a restart) sends no further level-up.
  const int builds = scene.builds;
  GameManager::Instance->GoRestartLevel();
  // Waits for a build later than the noted one; otherwise the menu that was already open would
  // count as the new one.
  ASSERT_TRUE(MenuOpenAfter(builds));
  EXPECT_EQ(CountEvents("levelUp"), 1);
  EXPECT_FALSE(engine::Preferences::HasKey("restartLevel1")) << "level 1 is never marked as a restart";
}

TEST_F(LevelFlowTest, LinksAreFoundAndScreensHiddenBeforeTheMenu) {
  Boot();
  EXPECT_FALSE(scene.win->sceneObject()->shownSelf());
  EXPECT_FALSE(scene.lose->sceneObject()->shownSelf());
  EXPECT_FALSE(scene.hud->sceneObject()->shownSelf());
  EXPECT_FALSE(scene.shop->sceneObject()->shownSelf());
  // The joystick is hidden by its fade group's alpha, not by switching its object off like the
  // screens above.
  EXPECT_FLOAT_EQ(scene.joystick->Get<engine::FadeGroup>()->alpha, 0.0f);
  auto* service = engine::Object::FindFirst<LevelService>();
  ASSERT_NE(service, nullptr);
  EXPECT_FLOAT_EQ(service->startDistance(), 100.0f);
  EXPECT_FALSE(service->isPlay());
  // The scene flow shows play and waits paused until the drive starts.
  EXPECT_EQ(scene.flow->state, GameStateManager::State::Pause);
  EXPECT_TRUE(scene.flow->PlayButton->shownSelf());
}

TEST_F(LevelFlowTest, PlayStartsTheDriveWithTheHudJoystickAndMissionStart) {
  // The first list names the levels with the steering hint, the second those with the menu
  // tutorial. Here only the steering hint is on for level 1.
  Boot(5, SceneOptions::Tutorials({1}, {}));
  MGPrefStore::SetInt("Currency", 0);
  StartDrive();
  auto started = Events("missionStarted");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].value, 1);
  // The event counts cars from 1, while CurrentCar counts from 0.
  EXPECT_EQ(std::get<int>(started[0].params.at("carIndex")), UpgradesManager::Instance->CurrentCar() + 1);
  ASSERT_EQ(scene.hud->shows.size(), 1u);
  EXPECT_EQ(scene.hud->shows[0].level, 1);
  EXPECT_EQ(scene.hud->shows[0].money, UpgradesManager::Instance->Currency());
  EXPECT_TRUE(scene.hud->shows[0].steer);
  EXPECT_TRUE(scene.car->hudPassed);
  EXPECT_FLOAT_EQ(scene.joystick->Get<engine::FadeGroup>()->alpha, 1.0f);
  Runtime::RunFor(0.1f, kDt);
  EXPECT_EQ(scene.flow->state, GameStateManager::State::Play) << "play resets the scene flow";
  EXPECT_FALSE(scene.flow->PlayButton->shownSelf());
}

TEST_F(LevelFlowTest, ProgressFollowsTheCarAndGoesBelowZeroWhenItRollsBack) {
  Boot();
  StartDrive();
  struct Case {
    float z;
    float progress;
  };
  // Progress is the car's z over the start distance of 100: z = 50 gives 0.5, and z = -20 gives
  // -0.2 because the value is not clamped at zero.
  for (const Case& c : {Case{0, 0.0f}, Case{50, 0.5f}, Case{100, 1.0f}, Case{-20, -0.2f}}) {
    scene.car->transform()->SetPosition({0, 0, c.z});
    Runtime::Step(kDt);
    ASSERT_FALSE(scene.hud->progress.empty());
    EXPECT_NEAR(scene.hud->progress.back(), c.progress, 1e-5f) << "car at z = " << c.z;
  }
  scene.car->End(PlayerResult::Crash);
  // Gives the flow a few frames to notice the end of the drive before the updates are counted, so
  // that a last one in flight does not fail the test.
  Runtime::RunFor(0.1f, kDt);
  const size_t count = scene.hud->progress.size();
  Runtime::RunFor(0.2f, kDt);
  EXPECT_EQ(scene.hud->progress.size(), count) << "no progress updates once the drive is over";
}

TEST_F(LevelFlowTest, CrashReachesTheLoseScreenAfterHalfASecondWithOneMissionFailed) {
  Boot();
  StartDrive();
  Runtime::RunFor(0.2f, kDt);
  scene.car->End(PlayerResult::Crash);
  const float endTime = engine::Time::time;
  ASSERT_TRUE(Runtime::RunUntil([&] { return !scene.lose->shown.empty(); }, 2.0f, kDt));
  // The small margin below absorbs float rounding; the three frames above allow for the steps in
  // which the flow notices the result and shows the screen.
  EXPECT_GE(scene.lose->shownTime - endTime, 0.5f - 1e-4f);
  EXPECT_LE(scene.lose->shownTime - endTime, 0.5f + 3 * kDt);
  EXPECT_EQ(scene.lose->shown[0], PlayerResult::Crash);
  EXPECT_EQ(CountEvents("missionFailed"), 1);
  EXPECT_EQ(scene.car->stops, 1);
  EXPECT_EQ(scene.hud->closes, 1);
  EXPECT_EQ(scene.hud->steerHintsOff, 1);
  // Counts only the calls with true, since the camera may also be told false.
  EXPECT_EQ(std::count(scene.car->finishCamera.begin(), scene.car->finishCamera.end(), true), 0);
  EXPECT_EQ(scene.car->particles, 0);
  for (AudioType t : scene.audio->once) {
    EXPECT_NE(t, AudioType::FinishLine);
    EXPECT_NE(t, AudioType::FireWorks);
  }
  // The one-shot source may hold no clip or some other clip; only the crowd's opening clip is
  // ruled out.
  ASSERT_TRUE(scene.audio->_audioSourceOnce->clip == nullptr ||
              scene.audio->_audioSourceOnce->clip->name() != "crowd_start")
      << "no final audio after a crash";
  // Runs well past the lose screen, so a crowd loop that starts late or a second missionFailed
  // would show up.
  Runtime::RunFor(3.0f, kDt);
  EXPECT_FALSE(scene.audio->_audioSourceLoop->isPlaying()) << "no crowd loop after a crash";
  EXPECT_EQ(CountEvents("missionFailed"), 1);
  EXPECT_TRUE(scene.win->calls.empty());
}

TEST_F(LevelFlowTest, FinishPlaysTheFinalSequenceAndShowsTheWinScreenASecondLater) {
  Boot();
  StartDrive();
  scene.car->End(PlayerResult::Finish);
  const float endTime = engine::Time::time;
  // A single step is enough for the first part of the finish: the finish line sound and the
  // crowd's opening clip.
  Runtime::Step(kDt);
  ASSERT_GE(scene.audio->once.size(), 1u);
  EXPECT_EQ(scene.audio->once.back(), AudioType::FinishLine);
  ASSERT_TRUE(scene.audio->_audioSourceOnce->clip);
  EXPECT_EQ(scene.audio->_audioSourceOnce->clip->name(), "crowd_start");

  ASSERT_TRUE(Runtime::RunUntil([&] { return !scene.win->calls.empty(); }, 3.0f, kDt));
  // Measured in game time from the result: the finish camera comes at 0.5 s, the confetti and the
  // win screen together at 1 s, each with a few frames of slack.
  EXPECT_NEAR(scene.car->finishCameraTime - endTime, 0.5f, 3 * kDt);
  EXPECT_NEAR(scene.car->particlesTime - endTime, 1.0f, 4 * kDt);
  EXPECT_NEAR(scene.win->shownTime - endTime, 1.0f, 4 * kDt);
  EXPECT_EQ(std::count(scene.car->finishCamera.begin(), scene.car->finishCamera.end(), true), 1);
  EXPECT_EQ(scene.car->particles, 1);
  EXPECT_EQ(scene.audio->once.back(), AudioType::FireWorks);
  EXPECT_EQ(CountEvents("missionFailed"), 0);
  EXPECT_TRUE(scene.lose->shown.empty());

  UpgradesManager& m = *UpgradesManager::Instance;
  const FakeWin::Call& w = scene.win->calls[0];
  EXPECT_TRUE(w.withNextCar);
  EXPECT_FLOAT_EQ(w.progressCar, m.GetPercentProgressToNextUnlock(0));
  EXPECT_FLOAT_EQ(w.progressNextCar, m.GetPercentProgressToNextUnlock(1));
  EXPECT_EQ(w.nextCar, m.GetNextCarInfo());
  EXPECT_EQ(w.moneyLevel, m.GetLevelFinishRewardInfo(1));
  // The screen is given the number of the level just driven, not that of the one to come.
  EXPECT_EQ(w.levelNumber, 1);

  // The win screen completed the level; leaving it loads the next entry.
  scene.win->Leave();
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(ActiveScene(), "Level2");
  EXPECT_EQ(Stored("indexLevel"), 1);
  EXPECT_EQ(Stored("levelNumber"), 2);
  // scene.menu is the second level's menu by now, so its first call carries number 2.
  EXPECT_EQ(scene.menu->calls[0].levelNumber, 2);
  EXPECT_EQ(CountEvents("missionComplete"), 1);
  auto ups = Events("levelUp");
  // One level-up comes from the first start and one from completing level 1.
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_EQ(ups[1].value, 2);
}

TEST_F(LevelFlowTest, FinishWithEveryCarUnlockedShowsTheWinScreenWithoutANextCar) {
  auto data = UpgradeData::LoadDefault();
  ASSERT_TRUE(data);
  // Both values must be in the store before Boot brings up the upgrades manager. Cars count from
  // 0, so a next car equal to the number of cars lies past the last one and means that none is
  // left to unlock.
  MGPrefStore::SetInt("Upgrades_FirstRunDone", 1);
  MGPrefStore::SetInt("Next_Car_To_Unlock", static_cast<int>(data->CarsData().size()));
  Boot();
  ASSERT_TRUE(UpgradesManager::Instance->IsLastCarUnlocked());
  StartDrive();
  scene.car->End(PlayerResult::Finish);
  ASSERT_TRUE(Runtime::RunUntil([&] { return !scene.win->calls.empty(); }, 3.0f, kDt));
  EXPECT_FALSE(scene.win->calls[0].withNextCar);
  EXPECT_EQ(scene.win->calls[0].countMoney, UpgradesManager::Instance->Currency()) << "the wallet before the reward";
  EXPECT_EQ(scene.win->calls[0].moneyLevel, UpgradesManager::Instance->GetLevelFinishRewardInfo(1));
}

TEST_F(LevelFlowTest, CompletingTheLastEntryWrapsToTheFirstWithTheLevelNumberGrowing) {
  constexpr int kCount = 3;
  // An install that has reached the last of three levels: index 2, number 3. levelUpFirst marks
  // the first-start level-up as already sent.
  MGPrefStore::SetInt("indexLevel", kCount - 1);
  MGPrefStore::SetInt("levelNumber", kCount);
  MGPrefStore::SetInt("levelUpFirst", 1);
  Boot(kCount);
  EXPECT_EQ(ActiveScene(), "Level3");
  StartDrive();
  scene.car->End(PlayerResult::Finish);
  ASSERT_TRUE(Runtime::RunUntil([&] { return !scene.win->calls.empty(); }, 3.0f, kDt));
  // The position has moved on by the time the win screen is up, before the player leaves it: index
  // 2 wraps to 0 while the number grows from 3 to 4.
  EXPECT_EQ(GameManager::Instance->indexLevel(), 0);
  EXPECT_EQ(GameManager::Instance->levelNumber(), kCount + 1);
  scene.win->Leave();
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(ActiveScene(), "Level1");
  EXPECT_EQ(Stored("indexLevel"), 0);
  EXPECT_EQ(Stored("levelNumber"), kCount + 1);
  EXPECT_EQ(scene.menu->calls[0].levelNumber, kCount + 1);
}

// Losing marks the level as restarted (never level 1); its next start passes the flag.
TEST_F(LevelFlowTest, LosingMarksRestartsFromLevelTwoOn) {
  struct Case {
    int levelNumber;
    bool marked;
  };
  // The index is 0 in every case, so whether the loss is marked can depend only on the level
  // number.
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{5, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.levelNumber));
    TearDown();
    SetUp();
    scene = {};
    MGPrefStore::SetInt("levelNumber", c.levelNumber);
    MGPrefStore::SetInt("indexLevel", 0);
    Boot();
    EXPECT_FALSE(scene.menu->calls[0].isRestartLevel);
    StartDrive();
    scene.car->End(PlayerResult::OffTrack);
    ASSERT_TRUE(Runtime::RunUntil([&] { return !scene.lose->shown.empty(); }, 2.0f, kDt));
    const std::string key = "restartLevel" + std::to_string(c.levelNumber);
    // Checks that the key exists rather than its value, so a 0 written for level 1 would fail too.
    EXPECT_EQ(engine::Preferences::HasKey(key), c.marked);
    if (c.marked) {
      EXPECT_EQ(Stored(key), 1);
    }
    scene.lose->Leave();
    ASSERT_TRUE(MenuOpen());
    EXPECT_EQ(ActiveScene(), "Level1") << "a lost level loads its own scene again";
    EXPECT_EQ(scene.menu->calls[0].levelNumber, c.levelNumber);
    EXPECT_EQ(scene.menu->calls[0].isRestartLevel, c.marked);
    EXPECT_EQ(Stored("levelNumber"), c.levelNumber);
  }
}

TEST_F(LevelFlowTest, TutorialFlagsReachTheMenuAndTheHud) {
  struct Case {
    std::vector<int> steer, force;
    bool menuTutorial, hudSteer;
  };
  // Both lists hold level numbers and the booted level is 1. The first list decides the HUD's
  // steering flag and the second the menu's tutorial flag, each on its own; in the last case
  // neither list names level 1.
  const Case cases[] = {
      {{1}, {1}, true, true},
      {{}, {1}, true, false},
      {{1}, {}, false, true},
      {{2}, {3}, false, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    scene = {};
    Boot(5, SceneOptions::Tutorials(c.steer, c.force));
    EXPECT_EQ(scene.menu->calls[0].isTutorial, c.menuTutorial);
    StartDrive();
    ASSERT_FALSE(scene.hud->shows.empty());
    EXPECT_EQ(scene.hud->shows[0].steer, c.hudSteer);
  }
}

TEST_F(LevelFlowTest, RestartWhileRunningAbandonsTheFlowWithoutResumingOrLeaking) {
  Boot();
  StartDrive();
  Runtime::RunFor(0.1f, kDt);
  // The baseline is taken 0.1 s into a drive, and the counts at the end are taken at the same
  // point of another drive. Comparing with a waiting menu would give different numbers even
  // without a leak.
  const int liveObjects = Runtime::liveObjectCount();
  const int liveFrames = engine::async::LiveFrameCount();
  const int events = static_cast<int>(MGPCore::memorySink().size());

  for (int i = 0; i < 30; ++i) {
    // Half the restarts come while the menu waits, half during the drive.
    if (i % 2 == 1) StartDrive();
    const int builds = scene.builds;
    scene.flow->RestartLevel();
    ASSERT_TRUE(MenuOpenAfter(builds));
  }
  StartDrive();
  Runtime::RunFor(0.1f, kDt);
  EXPECT_EQ(Runtime::liveObjectCount(), liveObjects);
  EXPECT_EQ(engine::async::LiveFrameCount(), liveFrames) << "abandoned flows free their frames";
  EXPECT_EQ(ActiveScene(), "Level1");
  // The current menu was opened once; a flow left over from an earlier scene did not open it
  // again.
  EXPECT_EQ(scene.menu->calls.size(), 1u);
  EXPECT_EQ(CountEvents("missionFailed"), 0);
  EXPECT_EQ(CountEvents("missionComplete"), 0);
  // The odd rounds from 1 to 29 make 15 drives and the one after the loop makes 16, each with one
  // missionStarted. The first drive's event is already in the count taken before the loop, and a
  // restarted level 1 adds no level-up.
  EXPECT_EQ(static_cast<int>(MGPCore::memorySink().size()), events + 15 + 1)
      << "only the mission-started events of the drives begun";
  // Stored gives -1000 here for a key that was never written.
  EXPECT_EQ(Stored("indexLevel"), -1000) << "no abandoned flow saved the level position";
  // The scene's singletons are the new scene's, not left empty by the old ones.
  EXPECT_EQ(AudioManager::Instance.get(), scene.audio.get());
  EXPECT_TRUE(TutorialManager::Instance);
  EXPECT_TRUE(HapticsService::Instance);
  EXPECT_EQ(GameStateManager::Inst.get(), scene.flow.get());
}

// Every way out of a paused drive resumes time before the next scene: the next menu and drive
// run at the tuned time scale, with nothing left paused.
TEST_F(LevelFlowTest, EveryWayOutOfAPauseResumesTimeFirst) {
  struct Case {
    const char* label;
    std::function<void(GameStateManager&)> leave;
    // Whether leaving this way stores the restart mark of level 2. Both restarts do; going home
    // and jumping ahead do not.
    bool marksRestart;
  };
  const Case cases[] = {
      {"restart on the pause panel", [](GameStateManager& f) { f.RestartButtonPressed(); }, true},
      {"home on the pause panel", [](GameStateManager& f) { f.HomeButtonPressed(); }, false},
      {"the HUD's restart", [](GameStateManager&) { GameManager::Instance->GoRestartLevel(); }, true},
      {"next level (debug)", [](GameStateManager& f) { f.NextButtonPressed(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    Boot();
    // Level 2, so that a restart leaves its mark.
    const int level1 = scene.builds;
    GameManager::Instance->GoToNextLevelDebug();
    ASSERT_TRUE(MenuOpenAfter(level1));
    StartDrive();
    engine::Runtime::RunFor(0.2f, kDt);
    // Used only up to the leave call. The load that follows replaces the scene, so the pointer
    // must not be read after that.
    GameStateManager* flow = scene.flow.get();
    ASSERT_TRUE(flow);
    flow->PauseButtonPressed();
    ASSERT_TRUE(GameStateManager::IsPaused());
    ASSERT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    const int builds = scene.builds;
    c.leave(*flow);
    // Checked before another frame runs: the way out itself has to lift the pause and restore the
    // tuned scale of 0.8, not the scene loaded afterwards.
    EXPECT_FALSE(GameStateManager::IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.8f);
    ASSERT_TRUE(MenuOpenAfter(builds));
    EXPECT_FALSE(GameStateManager::IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.8f);
    EXPECT_EQ(Stored("restartLevel2", 0), c.marksRestart ? 1 : 0);
    // The next drive runs: game time moves on.
    StartDrive();
    const float before = engine::Time::time;
    engine::Runtime::RunFor(0.5f, kDt);
    // Half a second of real time at a scale of 0.8 is about 0.4 s of game time; the lower bound
    // leaves room for frame rounding, and a drive still paused would give 0.
    EXPECT_GT(engine::Time::time - before, 0.3f);
  }
}

TEST_F(LevelFlowTest, AbandonedScreensNeverResumeTheOldFlow) {
  Boot();
  // Keep the first scene's menu alive across the load, as a screen kept by mistake would be.
  engine::Object::KeepAcrossLoads(scene.menu->sceneObject());
  // Holds the first menu itself, because scene.menu points to the new scene's menu after the
  // restart.
  engine::Ref<FakeMenu> oldMenu = scene.menu;
  oldMenu->sceneObject()->SetShown(false);  // so the next scene's service finds its own menu
  scene.flow->RestartLevel();
  ASSERT_TRUE(Runtime::RunUntil([&] { return scene.builds >= 2; }, 1.0f, kDt));
  Runtime::RunFor(0.1f, kDt);
  // Capture starts after the load, so it sees only what pressing play on the old menu causes.
  LogCapture log;
  // This press is what the first scene's flow was waiting for. Its level service went with that
  // scene, so the flow must end here without touching the new level.
  oldMenu->PressPlay();
  Runtime::RunFor(0.2f, kDt);
  EXPECT_EQ(CountEvents("missionStarted"), 0) << "the old flow stopped instead of starting a drive";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LevelFlowTest, ALevelSceneOpenedDirectlyMakesItsOwnGameManager) {
  RegisterLevels({"Level2"});
  engine::Scenes::Register("Level2Direct", [this] {
    BuildLevel({});
    auto* service = engine::SceneObject::Create("Service")->Add<LevelService>();
    // The service makes its manager from this template when the scene has been opened without
    // passing through the loader.
    service->_gameManagerTemplate = MakeTemplate("GameManager", [] {
      auto* go = engine::SceneObject::Create("GM");
      auto* gm = go->Add<GameManager>();
      // Set as it would be in the loader scene, so the service has to turn it off; a manager that
      // kept it would open a level itself and replace the scene being played.
      gm->IsLoaderScene = true;
      // The open scene is second in the list, and the manager has to find position 1 by its name
      // instead of starting from 0.
      gm->_levels = {Level{"Level1"}, Level{"Level2Direct"}};
      FlowTest::MakeUpgrades();
      return go;
    });
    // This scene's service is the one above; the scene flow makes none.
    scene.flow->_levelServiceTemplate = {};
  });
  engine::Scenes::LoadScene("Level2Direct");
  // Nothing has been built before this load, so the first build is the one to wait for.
  ASSERT_TRUE(MenuOpenAfter(0));
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_FALSE(GameManager::Instance->IsLoaderScene);
  EXPECT_EQ(GameManager::Instance->indexLevel(), 1);
  EXPECT_EQ(scene.builds, 1) << "no scene reload";
  EXPECT_EQ(ActiveScene(), "Level2Direct");
}

TEST_F(LevelFlowTest, ASceneWithoutItsMenuLogsAnErrorAndStays) {
  LogCapture log;
  // Registers and loads the scenes step by step instead of through Boot, because no menu will ever
  // open here.
  RegisterLevels(Names(2), SceneOptions::WithoutMenu());
  RegisterLoader(Names(2));
  engine::Scenes::LoadScene("Loader");
  // A full second gives a failed level time to save a position or load another scene by mistake,
  // which the checks below would catch.
  Runtime::RunFor(1.0f, kDt);
  EXPECT_TRUE(log.ContainsFragment("LevelService: the scene has no MenuView")) << "a clear error names what is missing";
  EXPECT_EQ(ActiveScene(), "Level1");
  EXPECT_EQ(scene.builds, 1) << "no save and no load after a failed level";
  EXPECT_FALSE(engine::Preferences::HasKey("indexLevel"));
}

TEST_F(LevelFlowTest, ALevelWithoutHudOrShopPlaysThrough) {
  // Runs both endings, since the lose and win paths each have to cope with the missing HUD and
  // shop.
  for (PlayerResult result : {PlayerResult::Crash, PlayerResult::Finish}) {
    SCOPED_TRACE(result == PlayerResult::Crash ? "crash" : "finish");
    TearDown();
    SetUp();
    scene = {};
    SceneOptions opts;
    opts.withHud = false;
    opts.withShop = false;
    Boot(5, opts);
    EXPECT_EQ(scene.menu->calls[0].shop, nullptr);
    StartDrive();
    EXPECT_FALSE(scene.car->hudPassed);
    // Moves the car so that progress changes while there is no HUD to receive it.
    scene.car->transform()->SetPosition({0, 0, 30});
    Runtime::RunFor(0.1f, kDt);
    scene.car->End(result);
    const bool lost = result != PlayerResult::Finish;
    ASSERT_TRUE(
        Runtime::RunUntil([&] { return lost ? !scene.lose->shown.empty() : !scene.win->calls.empty(); }, 3.0f, kDt));
    if (lost) {
      scene.lose->Leave();
    } else {
      scene.win->Leave();
    }
    ASSERT_TRUE(MenuOpen());
    // Leaving the lose screen loads the same level again, leaving the win screen the next one.
    EXPECT_EQ(ActiveScene(), lost ? "Level1" : "Level2");
  }
}
