// The win screen: its reveal timeline, the progress towards the next car, the reward's credit
// and the new-car offer.
#include <optional>

#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/screens/screen_layouts.h"
#include "game/flow/game_manager.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/win_view.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Sets up a two-car game with the Scout as the next car and a hidden win screen. A test shows the
// screen, runs the clock to a chosen moment, taps, and then checks the widgets, the returned task
// and the recorded requests. Time matters throughout: buttons appear in stages and the task
// completes only after a tap.
class WinTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ScreenSprites::Clear();
    // The sprite names end in the car's index; these three belong to car 1, the Scout.
    for (const char* path : {"colored1", "filled1", "empty1"})
      ScreenSprites::Register(path, engine::Sprite::Create(engine::Texture::Create(4, 4), {0, 0, 4, 4}));
    manager = CreateManager(Tables({{"Rookie", 0, 0, 5}, {"Scout", 5, 1, 6}}), 100);
    win = content::screens::BuildWin(Canvas());
    // Starts hidden so that the show itself can be seen to reveal it.
    win->sceneObject()->SetShown(false);
    requests.emplace();
  }
  void TearDown() override {
    // The log goes first, while the manager and scene it was attached after still exist.
    requests.reset();
    ScreenSprites::Clear();
    ScreensTest::TearDown();
  }
  CarData* NextCar() { return manager->GetCarInfo(1); }
  int Count(const std::string& prefix) const { return requests->Count(prefix); }
  float Scale(const engine::Ref<engine::Button>& b) const { return b->transform()->localScale().x; }

  UpgradesManager* manager = nullptr;
  WinView* win = nullptr;
  std::optional<RequestLog> requests;  // taken after the manager, so it hears the screen first
};

TEST_F(WinTest, RevealTimelineWithoutNextCar) {
  // The arguments are the wallet shown at the start, the money won, and a number passed on in the
  // reward request, as \"reward 0 3 x1\" shows further down.
  engine::Task<> done = win->ShowViewWithoutNextCar(100, 50, 3);
  EXPECT_TRUE(win->sceneObject()->shownSelf());
  EXPECT_EQ(win->_countMoney->text, "100");
  EXPECT_FALSE(win->_backCarIcon->sceneObject()->shownSelf());
  EXPECT_FALSE(win->_nameCar->sceneObject()->shownSelf());
  EXPECT_EQ(Scale(win->_claimX3Button), 0.0f);
  EXPECT_EQ(Scale(win->_continueButton), 0.0f);

  // Each row is one moment, and neighbouring rows bracket a change. The banner starts after 0.95 s
  // and is full by 1.55 s, the claim button is full by 2.05 s, and the continue button starts
  // between 3.45 s and 3.6 s and is full by 4.05 s. The 4.1 s waits in later tests rest on this.
  struct Probe {
    float at;  // seconds from the show
    bool bannerStarted, bannerFull, claimStarted, claimFull, continueStarted, continueFull;
  };
  const Probe probes[] = {
      {0.95f, false, false, false, false, false, false}, {1.55f, true, true, true, false, false, false},
      {2.05f, true, true, true, true, false, false},     {3.45f, true, true, true, true, false, false},
      {3.6f, true, true, true, true, true, false},       {4.05f, true, true, true, true, true, true},
  };
  float now = 0;
  for (const Probe& p : probes) {
    // Probe times count from the show, so the clock advances by the difference from the last
    // probe.
    Run(p.at - now);
    now = p.at;
    const float banner = win->_levelCleared->color.a;
    EXPECT_EQ(banner > 0, p.bannerStarted) << "banner at " << p.at;
    EXPECT_EQ(banner >= 0.999f, p.bannerFull) << "banner at " << p.at;
    EXPECT_EQ(Scale(win->_claimX3Button) > 0, p.claimStarted) << "claim at " << p.at;
    EXPECT_EQ(Scale(win->_claimX3Button) >= 0.999f, p.claimFull) << "claim at " << p.at;
    EXPECT_EQ(Scale(win->_continueButton) > 0, p.continueStarted) << "continue at " << p.at;
    EXPECT_EQ(Scale(win->_continueButton) >= 0.999f, p.continueFull) << "continue at " << p.at;
  }
  EXPECT_EQ(win->_moneyLevel->text, "+50");
  EXPECT_TRUE(win->_moneylevelCanvas->sceneObject()->shownSelf());
  EXPECT_FLOAT_EQ(win->_moneylevelCanvas->alpha, 1.0f);
  EXPECT_FALSE(done.IsCompleted()) << "waits for a tap";

  win->_continueButton->Press();
  // Long enough for the closing sequence, which ends within 2.9 s of the tap.
  Run(3.0f);
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_FALSE(win->sceneObject()->shownSelf());
  EXPECT_EQ(Count("unlock"), 0);
  EXPECT_EQ(Count("check") + Count("purchase") + Count("swap"), 0);
}

TEST_F(WinTest, ProgressRollsFrom45To50WithoutUnlocking) {
  // The percentage is cut, not rounded, so 0.456 reads 45% although the bar itself is filled to
  // 0.456.
  engine::Task<> done = win->ShowView(0.456f, 0.5f, NextCar(), 100, 50, 3);
  EXPECT_EQ(win->_progressToNextCarText->text, "45%");
  EXPECT_FLOAT_EQ(win->_carIcon->fillAmount(), 0.456f);
  EXPECT_EQ(win->_backCarIcon->sprite, ScreenSprites::Get("empty1"));
  EXPECT_EQ(win->_carIcon->sprite, ScreenSprites::Get("filled1"));
  Run(2.6f);
  EXPECT_EQ(win->_progressToNextCarText->text, "50%");
  EXPECT_FLOAT_EQ(win->_carIcon->fillAmount(), 0.5f);
  EXPECT_EQ(Count("unlock"), 0);
  win->_claimX3Button->Press();
  Run(3.0f);
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_FALSE(win->sceneObject()->shownSelf());
}

TEST_F(WinTest, ReachingTheNextCarUnlocksItOnceAndOffersIt) {
  // Progress beyond 1 is shown as it is, 120%, yet must still unlock the car a single time.
  struct Case {
    float after;
    const char* text;
  };
  for (const Case& c : {Case{1.0f, "100%"}, Case{1.2f, "120%"}}) {
    SCOPED_TRACE(c.text);
    requests->lines.clear();
    win = content::screens::BuildWin(Canvas());
    engine::Task<> done = win->ShowView(0.8f, c.after, NextCar(), 100, 50, 3);
    // Stops just short of the end of the roll; the 0.1 s that follow carry it over, so the unlock
    // falls between 2.45 s and 2.55 s.
    Run(2.45f);
    EXPECT_EQ(Count("unlock"), 0) << "not before the bar has filled";
    Run(0.1f);
    EXPECT_EQ(win->_progressToNextCarText->text, c.text);
    EXPECT_EQ(Count("unlock 1"), 1);
    EXPECT_EQ(win->_carIcon->sprite, ScreenSprites::Get("colored1"));
    Run(2.0f);
    win->_continueButton->Press();
    Run(3.0f);
    EXPECT_EQ(Count("unlock"), 1);
    EXPECT_FALSE(done.IsCompleted()) << "the new-car panel comes instead";
    EXPECT_TRUE(win->_nextCarPanel->shownSelf());
    EXPECT_FALSE(win->_carProgressPanel->shownSelf());
    EXPECT_EQ(win->_nameCar->text, "Scout");
    EXPECT_EQ(win->_upgrade1->text, "1");
    EXPECT_EQ(win->_newCarImage->sprite, ScreenSprites::Get("colored1"));
    EXPECT_EQ(win->_loseButton->transform()->localScale().x, 0.0f) << "lose-it appears after a second";
    Run(1.6f);
    EXPECT_FLOAT_EQ(win->_loseButton->transform()->localScale().x, 1.0f);
    win->OnLoseItClick();
    EXPECT_TRUE(done.IsCompleted());
    // Puts the finished screen away before the next case builds its own.
    win->sceneObject()->SetShown(false);
  }
}

TEST_F(WinTest, TapsCreditTheRewardOnce) {
  GameManager* game = nullptr;
  {
    engine::ConstructionBatch batch;
    game = engine::SceneObject::Create("Game")->Add<GameManager>();
    game->_levels = {{"level_a"}, {"level_b"}};
  }
  const int levelBefore = game->levelNumber();
  engine::Task<> done = win->ShowViewWithoutNextCar(100, 50, 3);
  Run(4.1f);
  // Of three taps, two on buttons and one straight to the handler, the first wins. The request
  // therefore carries x1 or x3 according to the button pressed first; the log must hold one reward
  // whichever way the later taps arrive.
  win->_claimX3Button->Press();
  win->_continueButton->Press();
  win->OnContinueClick();
  EXPECT_EQ(Count("reward"), 1);
  EXPECT_EQ(requests->lines.back(), "reward 0 3 x1");
  EXPECT_EQ(game->levelNumber(), levelBefore + 1) << "the level is completed once";
  EXPECT_FALSE(win->_claimX3Button->interactable());
  EXPECT_FALSE(win->_continueButton->interactable());
  EXPECT_TRUE(win->_moneyLevelTransform->shownSelf());
  // Compared with the manager's wallet instead of 100 + 50, because the manager decides what is
  // credited. Together with the 1.2 s below, this reaches 2.9 s after the tap.
  Run(1.0f + 0.7f);
  EXPECT_EQ(win->_countMoney->text, std::to_string(manager->Currency())) << "the counter rolls to the new wallet";
  EXPECT_GT(manager->Currency(), 100);
  EXPECT_FALSE(done.IsCompleted());
  Run(1.2f);
  EXPECT_TRUE(done.IsCompleted()) << "2.85 s after the tap";
  EXPECT_EQ(Count("reward"), 1);
}

TEST_F(WinTest, RewardIconsFlyToTheWallet) {
  (void)win->ShowViewWithoutNextCar(100, 50, 3);
  Run(4.1f);
  win->OnContinueClick();
  // By now the icons have arrived at the wallet; they still need the next 0.4 s to settle at 0.6
  // of their size.
  Run(2.1f);
  const engine::Vector3 target = win->_countMoneyTransform->position();
  for (engine::Transform* icon : win->_moneyLevelTransform->transform()->children()) {
    EXPECT_NEAR(icon->position().x, target.x, 1.0f);
    EXPECT_NEAR(icon->position().y, target.y, 1.0f);
  }
  Run(0.4f);
  for (engine::Transform* icon : win->_moneyLevelTransform->transform()->children())
    EXPECT_NEAR(icon->localScale().x, 0.6f, 1e-3f);
}

TEST_F(WinTest, UseItRaisesCheckPurchaseSwapInOrderOnce) {
  engine::Task<> done = win->ShowView(0.9f, 1.0f, NextCar(), 100, 50, 3);
  Run(4.1f);
  win->OnContinueClick();
  Run(3.0f);
  ASSERT_TRUE(win->_nextCarPanel->shownSelf());
  // Clears the unlock and reward lines so that the comparison sees just what the offer's buttons
  // raise. The second press and the lose button come after the choice and must add nothing.
  requests->lines.clear();
  win->_useButton->Press();
  win->_useButton->Press();
  win->_loseButton->Press();
  EXPECT_EQ(requests->lines, (std::vector<std::string>{"check 1", "purchase 1", "swap 1"}));
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_TRUE(win->sceneObject()->shownSelf()) << "the screen stays while the next level loads";
}

// The offer says what the car costs; a wallet that cannot pay is told what is missing, the price
// shakes and the offer stays open, with nothing bought or driven.
TEST_F(WinTest, UseItShowsThePriceAndWhatIsMissing) {
  struct Case {
    int wallet;  // when the offer opens; the car costs 100
    bool pays;
    const char* note;
  };
  // 100 is exactly the price and has to pay, leaving 0; 99 is the first wallet refused, with 1
  // coin missing.
  const Case cases[] = {{130, true, ""},
                        {100, true, ""},
                        {99, false, "Not enough coins: 1 more needed"},
                        {0, false, "Not enough coins: 100 more needed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallet);
    // Repeats the fixture's order by hand: drop the log, reset the engine, store the level before
    // the manager loads it, and attach a new log once the manager exists.
    requests.reset();
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    engine::Preferences::SetInt(progression_keys::kLevelNumber, 5);  // the level that opens the Scout
    manager = CreateManager(Tables({{"Rookie", 0, 0, 5}, {"Scout", 5, 1, 6}}), 100);
    requests.emplace();
    win = content::screens::BuildWin(Canvas());
    engine::Task<> done = win->ShowView(0.9f, 1.0f, NextCar(), 100, 50, 5);
    Run(4.1f);
    win->OnContinueClick();
    // Written after the continue tap, which credits the reward; set any earlier, the wallet would
    // no longer be the exact amount of the case when the offer opens.
    engine::Preferences::SetInt("Currency", c.wallet);
    ProgressionRequests::Target().Reload();  // the manager reloads from the store
    Run(3.0f);
    ASSERT_TRUE(win->_nextCarPanel->shownSelf());
    ASSERT_EQ(manager->Currency(), c.wallet);
    EXPECT_TRUE(win->_priceTag->shownSelf());
    EXPECT_EQ(win->_priceText->text, "100");
    EXPECT_EQ(win->_priceText->color, c.pays ? win->_priceColor : win->_warningColor);
    EXPECT_FALSE(win->_refusedNote->shownSelf());

    requests->lines.clear();
    // Remembers the resting place, so the shake can be seen both to move the price and to return
    // it exactly.
    const engine::Vector3 at = win->_priceText->transform()->localPosition();
    win->_useButton->Press();
    if (c.pays) {
      EXPECT_EQ(requests->lines, (std::vector<std::string>{"check 1", "purchase 1", "swap 1"}));
      EXPECT_TRUE(done.IsCompleted());
      EXPECT_EQ(manager->CurrentCar(), 1);
      EXPECT_EQ(manager->Currency(), c.wallet - 100);
      EXPECT_FALSE(win->_refusedNote->shownSelf());
      continue;
    }
    // The missing \"swap 1\" is the point: a refused purchase must not change the car being
    // driven.
    EXPECT_EQ(requests->lines, (std::vector<std::string>{"check 1", "purchase 1"})) << "asked, refused, not driven";
    EXPECT_FALSE(done.IsCompleted()) << "the offer stays open";
    EXPECT_TRUE(win->_refusedNote->shownSelf());
    EXPECT_EQ(win->_refusedText->text, c.note);
    EXPECT_EQ(manager->Currency(), c.wallet);
    EXPECT_FALSE(NextCar()->Purchased());
    EXPECT_EQ(manager->CurrentCar(), 0);
    // Samples the shake while it is running; 0.6 s after the press it must be over.
    Run(0.1f);
    EXPECT_NE(win->_priceText->transform()->localPosition(), at) << "the price shakes";
    Run(0.5f);
    EXPECT_EQ(win->_priceText->transform()->localPosition(), at) << "and comes back to rest";
    win->_loseButton->Press();
    EXPECT_TRUE(done.IsCompleted()) << "lose it moves on";
    EXPECT_TRUE(NextCar()->Unlocked()) << "the car stays for sale in the garage";
  }
}

TEST_F(WinTest, TripleClaimPaysTheTripleFlag) {
  (void)win->ShowViewWithoutNextCar(100, 50, 3);
  Run(4.1f);
  // The second call must neither send another reward nor triple the amount again: 50 * 3 = 150,
  // not 450.
  win->OnClaimX3Click();
  win->OnClaimX3Click();
  EXPECT_EQ(Count("reward"), 1);
  EXPECT_EQ(requests->lines.back(), "reward 0 3 x3");
  EXPECT_EQ(win->currentMoneyLevel(), 150);
}

// Needs no scene, as PercentText is called without a view. 0.999 separates cutting from rounding:
// it must read 99%, so 100% appears only once the car is truly reached.
TEST(WinPercentTest, WholePercentTruncated) {
  struct Case {
    float progress;
    const char* text;
  };
  for (const Case& c : {Case{0.456f, "45%"}, Case{0.5f, "50%"}, Case{1.0f, "100%"}, Case{1.2f, "120%"},
                        Case{0.0f, "0%"}, Case{0.999f, "99%"}})
    EXPECT_EQ(WinView::PercentText(c.progress), c.text) << c.progress;
}

}  // namespace
