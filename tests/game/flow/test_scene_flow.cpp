// The scene-flow helpers: canvas fitting, the level canvas's buttons, the scene keeper and the
// characters at the finish.
#include <functional>

#include "engine/render/animator.h"
#include "flow_fixture.h"
#include "game/audio/settings_view.h"
#include "game/components/play_state.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/scene_keeper.h"

using namespace flowtest;
using engine::Runtime;

// Tests build a canvas by hand with MakeFlow, then drive it by stepping frames, raising events or
// calling the button handlers directly, and read the results from the objects' shown flags and the
// static pause state.
class SceneFlowTest : public FlowTest {
 protected:
  // A scene-flow component with its buttons, the way a level canvas has it.
  GameStateManager* MakeFlow() {
    // The batch stays open until return, so every button and the caption are assigned while the
    // canvas is still under construction.
    engine::ConstructionBatch batch;
    auto* canvas = engine::SceneObject::CreateUI("Canvas");
    canvas->Add<engine::Canvas>();
    scaler = canvas->Add<engine::CanvasScale>();
    auto* flow = canvas->Add<GameStateManager>();
    flow->PlayButton = engine::SceneObject::CreateUI("Play", canvas->transform());
    flow->NextLevelButton = engine::SceneObject::CreateUI("Next", canvas->transform());
    flow->PauseOverlayScreen = engine::SceneObject::CreateUI("Pause", canvas->transform());
    flow->LevelText = engine::SceneObject::CreateUI("Caption", canvas->transform())->Add<engine::Text>();
    return flow;
  }
  // Points at the scaler of the canvas made last; null until MakeFlow has run. Each call replaces
  // it.
  engine::CanvasScale* scaler = nullptr;
};

TEST_F(SceneFlowTest, CanvasFitsPortraitAndLandscapeScreens) {
  struct Case {
    int w, h;
    engine::Vector2 reference;
  };
  // Height against width decides the reference, and a square screen counts as portrait. The last
  // two cases, at 1.999 to 1, get the same references as the longer 2340 by 1080 screens, so the
  // elongation itself changes nothing.
  const Case cases[] = {
      {1080, 2340, {1440, 2960}}, {2340, 1080, {2048, 2732}}, {1000, 1000, {1440, 2960}},
      {1000, 1999, {1440, 2960}}, {1999, 1000, {2048, 2732}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The size has to be set before the canvas is made: the scaler is checked right after
    // MakeFlow, with no frame stepped in between.
    engine::Screen::SetResolution(c.w, c.h);
    MakeFlow();
    EXPECT_FLOAT_EQ(scaler->referenceResolution.x, c.reference.x);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, c.reference.y);
    EXPECT_EQ(GameStateManager::ReferenceResolutionFor(c.w, c.h), c.reference);
  }
}

TEST_F(SceneFlowTest, FirstFrameMakesTheLevelServiceAndWaitsPausedWithPlayShown) {
  int resets = 0;
  // The event is static and the listener refers to a local counter, so it is removed again before
  // the test returns. It is added before the first frame so that the reset in that frame is
  // counted.
  auto id = GameStateManager::AddResetListener([&] { ++resets; });
  GameStateManager* flow = MakeFlow();
  int made = 0;
  // Assigned after MakeFlow has closed its batch, so the single service counted below is made
  // during the first frame, not during construction.
  flow->_levelServiceTemplate = MakeTemplate("Service", [&made] {
    ++made;
    return engine::SceneObject::Create("Service");
  });
  Runtime::Step(kDt);
  GameStateManager::ResetEvent.Remove(id);
  EXPECT_EQ(GameStateManager::Inst.get(), flow);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(flow->state, GameStateManager::State::Pause);
  EXPECT_TRUE(flow->PlayButton->shownSelf());
  EXPECT_FALSE(flow->NextLevelButton->shownSelf());
  EXPECT_FALSE(flow->PauseOverlayScreen->shownSelf());
  // The next-level button appears within the call itself; no frame is stepped before the check.
  flow->EndLevel();
  EXPECT_TRUE(flow->NextLevelButton->shownSelf());
  flow->SetLevelNumber(12);
  EXPECT_EQ(flow->LevelText->text, "LEVEL 12");
}

// The pause button pauses whatever the scene-flow state (the waiting menu too) and resumes with
// the tuned time scale; resume closes the settings panel opened over the pause panel.
TEST_F(SceneFlowTest, ThePauseButtonPausesAndResumesWithTheTunedTimeScale) {
  GameStateManager* flow = MakeFlow();
  auto* settings = engine::SceneObject::CreateUI("Settings", flow->transform())->Add<SettingsView>();
  flow->SettingsPanel = settings;
  Runtime::Step(kDt);
  // State::Pause is the waiting menu here, not a paused game: IsPaused is still false and the
  // overlay hidden. The two notions must stay apart.
  ASSERT_EQ(flow->state, GameStateManager::State::Pause);
  ASSERT_FALSE(flow->PauseOverlayScreen->shownSelf());
  ASSERT_FALSE(GameStateManager::IsPaused());

  // The canvas's own button both ways; then the HUD's button, and a resume from whatever leaves
  // the level (the game manager loading a scene).
  struct Round {
    const char* way;
    std::function<void()> pause, resume;
  };
  // The first round starts from the waiting menu and the second from the Play state the first one
  // left, and both must end in Play. The second round never touches the flow pointer; it goes
  // through the static event and PlayState.
  const Round rounds[] = {
      {"pause button", [flow] { flow->PauseButtonPressed(); }, [flow] { flow->PauseButtonPressed(); }},
      {"HUD, then leaving", [] { InGameView::PausePressed.Raise(); }, [] { PlayState::Resume(); }},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.way);
    round.pause();
    EXPECT_TRUE(GameStateManager::IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(flow->PauseOverlayScreen->shownSelf());
    // Opened anew in each round, so that the resume has an open panel to close.
    settings->Open();
    round.resume();
    EXPECT_FALSE(GameStateManager::IsPaused());
    EXPECT_EQ(flow->state, GameStateManager::State::Play);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.8f);
    EXPECT_FALSE(flow->PauseOverlayScreen->shownSelf());
    EXPECT_FALSE(settings->sceneObject()->shownSelf());
  }
  // Resume does nothing when the game is not paused.
  engine::Time::timeScale = 0.5f;
  // 0.5 is neither the 0 that a pause sets nor the 0.8 that a resume sets, so finding it unchanged
  // shows that the call wrote nothing.
  flow->ResumeButtonPressed();
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.5f);
}

TEST_F(SceneFlowTest, PlayResetsAfterAShortDelayOrAtOnce) {
  for (bool delayed : {true, false}) {
    SCOPED_TRACE(delayed ? "delayed" : "at once");
    // The fixture is restarted by hand because the framework does so only once per test. The calls
    // stay paired: its own SetUp comes before the first TearDown here, and its own TearDown
    // follows the last SetUp.
    TearDown();
    SetUp();
    GameStateManager* flow = MakeFlow();
    flow->ReloadSceneOnReset = delayed;
    Runtime::Step(kDt);
    flow->PlayButtonPressed();
    // With ReloadSceneOnReset set, the press only schedules the reset and the button is still
    // shown; otherwise the reset has already hidden it. The expected value is therefore the flag
    // itself.
    EXPECT_EQ(flow->PlayButton->shownSelf(), delayed) << "right after the press";
    Runtime::RunFor(0.05f, kDt);
    EXPECT_FALSE(flow->PlayButton->shownSelf());
    EXPECT_EQ(flow->state, GameStateManager::State::Play);
  }
}

TEST_F(SceneFlowTest, ASecondSceneKeeperDestroysItsOwnObject) {
  engine::Scenes::Register("A", [] { engine::SceneObject::Create("KeeperA")->Add<SceneKeeper>(); });
  engine::Scenes::Register("B", [] { engine::SceneObject::Create("KeeperB")->Add<SceneKeeper>(); });
  engine::Scenes::LoadScene("A");
  Runtime::Step(kDt);
  // Held as a Ref because its truth after the second load is what tells whether the first keeper
  // is still alive.
  engine::Ref<SceneKeeper> first = SceneKeeper::Inst;
  ASSERT_TRUE(first);
  engine::Scenes::LoadScene("B");
  Runtime::Step(kDt);
  // A second frame passes before the checks, so the duplicate need not be gone in the very frame
  // that creates it.
  Runtime::Step(kDt);
  EXPECT_TRUE(first) << "the first keeper survives the load";
  EXPECT_EQ(SceneKeeper::Inst.get(), first.get());
  EXPECT_EQ(engine::Object::FindAll<SceneKeeper>().size(), 1u);
  // The whole object must be gone, not just its keeper component.
  EXPECT_EQ(engine::SceneObject::Find("KeeperB"), nullptr);
}

TEST_F(SceneFlowTest, ASpectatorGroupShowsExactlyOneCharacterFacingTheLookPoint) {
  std::vector<int> picks(3, 0);
  // Thirty rounds make a missed character very unlikely: with an even choice, one given character
  // is never picked with probability (2/3)^30, about 5 in a million.
  for (int round = 0; round < 30; ++round) {
    // Allocated on the heap so that it can be ended in the middle of the loop body, once the
    // chooser's fields are filled and before the frame is stepped.
    engine::ConstructionBatch* batch = new engine::ConstructionBatch();
    auto* group = engine::SceneObject::Create("Group");
    group->transform()->SetPosition({0, 0, 0});
    auto* chooser = group->Add<RandomCharacterChooser>();
    auto* standIn = engine::SceneObject::Create("StandIn", group->transform());
    chooser->m_startActive = standIn;
    std::vector<engine::SceneObject*> characters;
    for (int i = 0; i < 3; ++i) {
      auto* c = engine::SceneObject::Create("Character" + std::to_string(i), group->transform());
      // All characters start hidden, so one found shown later was shown by the chooser.
      c->SetShown(false);
      characters.push_back(c);
      chooser->m_characters.emplace_back(c);
    }
    auto* look = engine::SceneObject::Create("Look");
    // Seen from the group at the origin, the point lies along x but 5 higher. Flattened, the
    // direction is (1, 0, 0); aiming at the point itself would give a y of 5/sqrt(125), about
    // 0.45.
    look->transform()->SetPosition({10, 5, 0});
    chooser->m_lookPoint = look->transform();
    delete batch;
    Runtime::Step(kDt);

    EXPECT_FALSE(standIn->shownSelf());
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
      if (characters[static_cast<size_t>(i)]->shownSelf()) {
        ++shown;
        ++picks[static_cast<size_t>(i)];
      }
    }
    EXPECT_EQ(shown, 1);
    const engine::Vector3 fwd = group->transform()->forward();
    EXPECT_NEAR(fwd.x, 1.0f, 1e-4f);
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f) << "turned in the horizontal plane only";
    // Both objects go before the next round, so each round has just one group and one look point
    // of its own.
    engine::Object::DestroyNow(group);
    engine::Object::DestroyNow(look);
  }
  for (int n : picks) EXPECT_GT(n, 0) << "every character gets chosen sometimes";
}

TEST_F(SceneFlowTest, SpectatorAnimationIsOneOfFive) {
  std::vector<int> seen(5, 0);
  // With five equally likely values, a given one stays unseen through 60 draws with probability
  // 0.8^60, about 1.5 in a million.
  for (int i = 0; i < 60; ++i) {
    auto* go = engine::SceneObject::Create("Spectator");
    auto* animator = go->Add<engine::Animator>();
    go->Add<ChararcterRandomAnimator>();
    Runtime::Step(kDt);
    const int v = animator->GetInteger("random");
    // These are assertions, not expectations, because the value indexes the five counters next and
    // one out of range would write outside the vector.
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 4);
    ++seen[static_cast<size_t>(v)];
    engine::Object::DestroyNow(go);
  }
  for (int n : seen) EXPECT_GT(n, 0);
}
