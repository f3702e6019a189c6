// The view base, the in-game HUD and the lose screen.
#include "engine/render/animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/screens/screen_layouts.h"
#include "game/driving/player_controls.h"
#include "game/screens/canvas_view.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "screens_fixture.h"

using namespace screenstest;
using engine::Runtime;

namespace {

// Exercises the panel base class, then the HUD and the lose screen as their layout builders create
// them. The tests call a view, run frames of 1/60 s and read back alpha, text and touch blocking.
// Time advances only when a test steps it, so a fade or count-up can be examined halfway and after
// its end. Button presses and the end of a drive are raised by the tests themselves.
class CanvasViewTest : public ScreensTest {
 protected:
  // The view has to pick up the FadeGroup from its own object. The batch holds back creation hooks
  // until the return, when the group already has its alpha.
  CanvasView* MakeView(float alpha) {
    engine::ConstructionBatch batch;
    engine::SceneObject* go = engine::SceneObject::CreateUI("panel", Canvas());
    engine::FadeGroup* group = go->Add<engine::FadeGroup>();
    group->alpha = alpha;
    group->blocksRaycasts = alpha > 0;
    return go->Add<CanvasView>();
  }
};

// The fade is still running at 0.35 s, with touches off, and is over by 0.75 s.
TEST_F(CanvasViewTest, FadeInTakesTouchesOnlyOnceFullyShown) {
  CanvasView* view = MakeView(0.0f);
  view->sceneObject()->SetShown(false);
  view->EnableCanvas();
  EXPECT_TRUE(view->sceneObject()->shownSelf());
  Run(0.35f);
  EXPECT_GT(view->canvas->alpha, 0.0f);
  EXPECT_LT(view->canvas->alpha, 1.0f);
  EXPECT_FALSE(view->canvas->blocksRaycasts);
  Run(0.4f);
  EXPECT_FLOAT_EQ(view->canvas->alpha, 1.0f);
  EXPECT_TRUE(view->canvas->blocksRaycasts);
}

// At alpha 0 there is nothing to fade, so no tween may start. Touch blocking is switched on by
// hand to show that it is still cleared.
TEST_F(CanvasViewTest, DisableOnAHiddenPanelOnlyStopsTouches) {
  CanvasView* view = MakeView(0.0f);
  view->canvas->blocksRaycasts = true;
  view->DisableCanvas();
  EXPECT_FALSE(view->canvas->blocksRaycasts);
  EXPECT_FALSE(engine::Tweens::IsTweening(view->canvas.get()));
  EXPECT_TRUE(view->sceneObject()->shownSelf());
}

TEST_F(CanvasViewTest, DisableFadesOutAndKeepsTheObjectActive) {
  CanvasView* view = MakeView(1.0f);
  view->DisableCanvas();
  EXPECT_FALSE(view->canvas->blocksRaycasts);
  Run(0.75f);
  EXPECT_FLOAT_EQ(view->canvas->alpha, 0.0f);
  EXPECT_TRUE(view->sceneObject()->shownSelf());
}

// The first pair jumps alpha to 0 or 1. The Raycasts pair also hides and shows the object but
// leaves alpha alone.
TEST_F(CanvasViewTest, OperationsWithoutAnimation) {
  CanvasView* view = MakeView(0.3f);
  view->DisableCanvasWithOutAnimation();
  EXPECT_FALSE(view->sceneObject()->shownSelf());
  EXPECT_EQ(view->canvas->alpha, 0.0f);
  EXPECT_FALSE(view->canvas->blocksRaycasts);
  view->EnableCanvasWithoutAnimations();
  EXPECT_TRUE(view->sceneObject()->shownSelf());
  EXPECT_EQ(view->canvas->alpha, 1.0f);
  EXPECT_TRUE(view->canvas->blocksRaycasts);
  view->canvas->alpha = 0.4f;
  view->DisableRaycasts();
  EXPECT_FALSE(view->sceneObject()->shownSelf());
  view->EnableRaycasts();
  EXPECT_TRUE(view->sceneObject()->shownSelf());
  EXPECT_TRUE(view->canvas->blocksRaycasts);
  EXPECT_FLOAT_EQ(view->canvas->alpha, 0.4f);  // untouched
}

class HudTest : public ScreensTest {
 protected:
  // The base set-up resets the runtime, so it has to run before the HUD is built or it would
  // destroy it.
  void SetUp() override {
    ScreensTest::SetUp();
    hud = content::screens::BuildHud(Canvas());
  }
  std::string Money() const { return hud->_money->text; }
  InGameView* hud = nullptr;
};

TEST_F(HudTest, CreationHidesTheSteeringHint) {
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 0.0f);
  EXPECT_EQ(hud->_steerTutorialText->color.a, 0.0f);
  EXPECT_FALSE(hud->_tutor->isPlaying());
}

TEST_F(HudTest, ShowViewWithoutHint) {
  hud->sceneObject()->SetShown(false);
  // Stands for progress left from an earlier drive, which ShowView must return to 0.
  hud->_progress->SetFillAmount(0.7f);
  hud->ShowView(12, 340, false);
  EXPECT_TRUE(hud->sceneObject()->shownSelf());
  EXPECT_EQ(hud->_level->text, "LEVEL 12");
  EXPECT_EQ(Money(), "340");
  EXPECT_EQ(hud->_progress->fillAmount(), 0.0f);
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 0.0f);
  EXPECT_EQ(hud->_steerTutorialText->color.a, 0.0f);
  EXPECT_FALSE(hud->_tutor->isPlaying());
}

TEST_F(HudTest, ShowViewWithHintPlaysItsAnimation) {
  hud->ShowView(1, 0, true);
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 1.0f);
  EXPECT_EQ(hud->_steerTutorialText->color.a, 1.0f);
  EXPECT_TRUE(hud->_tutor->isPlaying());
}

TEST_F(HudTest, ProgressIsClampedToTheBar) {
  struct Case {
    float progress, fill;
  };
  for (const Case& c : {Case{-0.2f, 0.0f}, Case{1.3f, 1.0f}, Case{0.4f, 0.4f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f}}) {
    hud->SetProgress(c.progress);
    EXPECT_FLOAT_EQ(hud->_progress->fillAmount(), c.fill) << "progress " << c.progress;
  }
}

// A new amount does not cancel the running count-up, so two tweens drive the same counter. The
// later one starts 0.1 s after the first and finishes last, which leaves 110 and not 105.
TEST_F(HudTest, OverlappingCountUpsEndOnTheLastWallet) {
  hud->ShowView(3, 100, false);
  hud->SetMoney(105);
  Run(0.1f);
  hud->SetMoney(110);
  EXPECT_EQ(engine::Tweens::PlayingCount(), 2) << "the earlier count-up keeps running";
  Run(0.3f);
  const int midway = hud->moneyCount();
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 110);
  Run(0.4f);
  EXPECT_EQ(Money(), "110");
  EXPECT_EQ(hud->moneyCount(), 110);
}

TEST_F(HudTest, CountUpRunsWhilePaused) {
  hud->ShowView(3, 0, false);
  hud->PauseOn();
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  hud->SetMoney(200);
  Run(0.25f);
  EXPECT_GT(hud->moneyCount(), 0);
  EXPECT_LT(hud->moneyCount(), 200);
  Run(0.3f);
  EXPECT_EQ(Money(), "200");
  hud->PauseOff();
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// The calls repeat for 30 frames, 0.5 s in all, which is the length of the text's fade. If each
// call restarted it, the text would not be gone when checked.
TEST_F(HudTest, SteeringHintFadesOnceWhateverTheCallers) {
  hud->ShowView(1, 0, true);
  // The car reports steering on every physics step.
  for (int i = 0; i < 30; ++i) {
    hud->DisableSteerTutorial();
    Runtime::Step(kDt);
  }
  EXPECT_EQ(hud->_steerTutorialText->color.a, 0.0f) << "the text fades at once, over 0.5 s";
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 1.0f) << "the picture waits 1.75 s";
  EXPECT_TRUE(hud->_tutor->isPlaying());
  // Together with the 0.5 s already run this reaches 1.8 s, just past the picture's wait, so its
  // fade has begun but is not over.
  Run(1.75f - 0.5f + 0.05f);
  EXPECT_FALSE(hud->_tutor->isPlaying()) << "the animation stops when the picture starts to fade";
  EXPECT_GT(hud->_steerTutorialImage->color.a, 0.0f);
  Run(0.5f);
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 0.0f);

  // Shown again (a second drive of the same scene): the hint no longer hides.
  hud->ShowView(1, 0, true);
  hud->DisableSteerTutorialEndLevel();
  hud->DisableSteerTutorial();
  EXPECT_EQ(engine::Tweens::PlayingCount(), 0);
  EXPECT_TRUE(hud->_tutor->isPlaying());
}

// The HUD reacts to DriveEnded by itself: the animation stops during the call, without the 1.75 s
// wait. A later steering report must not start a second fade.
TEST_F(HudTest, TheEndOfTheDriveHidesTheHintAtOnce) {
  hud->ShowView(1, 0, true);
  PlayerControls::DriveEnded.Raise(PlayerResult::Crash);
  EXPECT_FALSE(hud->_tutor->isPlaying());
  Run(0.55f);
  EXPECT_EQ(hud->_steerTutorialImage->color.a, 0.0f);
  EXPECT_EQ(hud->_steerTutorialText->color.a, 0.0f);
  hud->DisableSteerTutorial();
  EXPECT_EQ(engine::Tweens::PlayingCount(), 0);
}

TEST_F(HudTest, CloseViewHidesTheHud) {
  hud->ShowView(1, 0, false);
  hud->CloseView();
  EXPECT_FALSE(hud->sceneObject()->shownSelf());
}

class LoseTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    lose = content::screens::BuildLose(Canvas());
    lose->sceneObject()->SetShown(false);
  }
  LoseView* lose = nullptr;
};

// A result without a losing reason, even a value outside the named ones, gives an empty text and
// still shows the screen. The task can be dropped because the text is set before the wait for the
// button.
TEST_F(LoseTest, ReasonForEachResult) {
  struct Case {
    PlayerResult result;
    const char* text;
  };
  for (const Case& c : {Case{PlayerResult::Crash, "YOU CRASHED"}, Case{PlayerResult::OffTrack, "YOU WENT OFF-COURSE"},
                        Case{PlayerResult::Finish, ""}, Case{static_cast<PlayerResult>(7), ""}}) {
    (void)lose->ShowView(c.result);
    EXPECT_EQ(lose->_loseText->text, c.text);
    EXPECT_TRUE(lose->sceneObject()->shownSelf());
  }
}

// Every reason fits inside the card it is written on.
TEST_F(LoseTest, TheLongestReasonFitsItsCard) {
  (void)lose->ShowView(PlayerResult::OffTrack);
  // The text is compared with its own box and the box with the card, since a box wider than the
  // card would pass the first check alone.
  engine::Text* reason = lose->_loseText.get();
  const engine::RectTransform* card = reason->transform()->parent()->sceneObject()->rectTransform();
  ASSERT_TRUE(card);
  EXPECT_LE(reason->preferredWidth(), reason->sceneObject()->rectTransform()->rect().width);
  EXPECT_LE(reason->sceneObject()->rectTransform()->rect().width, card->rect().width);
}

TEST_F(LoseTest, TheSummaryShowsTheShareOfTheTrackAndTheCoinsKept) {
  struct Case {
    float share;
    int coins;
    const char* percent;
    const char* kept;
  };
  // The share is held to 0..1 and rounded: 0.996 is 99.6 percent and shows 100%, where cutting off
  // would show 99%. Negative coins show as +0.
  const Case cases[] = {
      {0.62f, 35, "62%", "+35"}, {0.996f, 0, "100%", "+0"}, {-0.2f, -4, "0%", "+0"}, {1.3f, 7, "100%", "+7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    lose->SetDriveSummary(c.share, c.coins);
    EXPECT_EQ(lose->_progressText->text, c.percent);
    EXPECT_EQ(lose->_coinsText->text, c.kept);
  }
}

// The second press must not resume the awaiter again. The screen stays shown afterwards, so hiding
// it is left to the caller.
TEST_F(LoseTest, ContinueCompletesTheTaskOnceAndTheScreenStays) {
  int resumed = 0;
  engine::Task<> waiter = CountCompletion(lose->ShowView(PlayerResult::OffTrack), resumed);
  Runtime::Step(kDt);
  EXPECT_EQ(resumed, 0);
  lose->_continueButton->Press();
  lose->_continueButton->Press();
  Run(0.1f);
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_TRUE(lose->sceneObject()->shownSelf());
  EXPECT_EQ(lose->_continueButton->onClick.listenerCount(), 1);
}

// Listeners must not stack up: the count stays 1, and the press completes the newer task without a
// frame having to run.
TEST_F(LoseTest, ShowingAgainReplacesTheContinueListener) {
  (void)lose->ShowView(PlayerResult::Crash);
  engine::Task<> second = lose->ShowView(PlayerResult::Crash);
  EXPECT_EQ(lose->_continueButton->onClick.listenerCount(), 1);
  lose->_continueButton->Press();
  EXPECT_TRUE(second.IsCompleted());
}

}  // namespace
