// The upgrade menu: labels, pips and their band colours, backgrounds, restart hints, the forced
// tutorial and guided upgrades.
#include "engine/render/animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/screens/screen_layouts.h"
#include "game/screens/color_upgrade_progress.h"
#include "game/screens/menu_view.h"
#include "game/screens/tutorial_manager.h"
#include "screens_fixture.h"

using namespace screenstest;
using engine::Color;

namespace {

// The tests build the upgrade menu on the fixture's canvas over a manager made from tier tables
// and a wallet, press its buttons or call its actions, and read the widgets back. Tiers, prices
// and wallet are put in place before the menu is shown, and Run then plays the animations that
// follow. A change written straight to the store afterwards reaches the menu through
// ReturnFromShop, which refreshes it. The plain test at the top checks the band lookup alone, with
// no scene.
const Color kBand0 = Color::red(), kBand1 = Color::green(), kBand2 = Color::blue();

class MenuTest : public ScreensTest {
 protected:
  // The menu is hidden at the end so that ShowView is what brings it on screen. The bands replace
  // those of the layout, so the colour checks depend on these three thresholds alone.
  void Build(const nlohmann::json& tables, int wallet) {
    manager = CreateManager(tables, wallet);
    menu = content::screens::BuildMenu(Canvas());
    menu->_colorUpgrades = {{0.0f, kBand0}, {0.5f, kBand1}, {0.9f, kBand2}};
    menu->sceneObject()->SetShown(false);
  }
  // The returned task completes when the player starts the drive. Tests that only read widgets
  // discard it, and those that wait for play hand it to CountCompletion.
  engine::Task<> Show(bool tutorial = false, bool restart = false, int level = 1) {
    return menu->ShowView(nullptr, tutorial, restart, level);
  }
  // The colour and fill amount belong to the image on each pip's first child, not to the pip
  // itself, so every pip under the parent must have that child.
  static std::vector<engine::Image*> PipFills(engine::Transform* parent) {
    std::vector<engine::Image*> fills;
    for (engine::Transform* pip : parent->children())
      fills.push_back(pip->GetChild(0)->sceneObject()->Get<engine::Image>());
    return fills;
  }
  // A pip counts as soon as its fill is above zero, so one halfway through its animation is
  // included. Run past the animation first when the full state matters.
  static int Filled(const std::vector<engine::Image*>& fills) {
    int n = 0;
    for (engine::Image* f : fills) n += f->fillAmount() > 0 ? 1 : 0;
    return n;
  }
  bool Hint(const engine::Ref<engine::SceneObject>& hint) const { return hint->shownSelf(); }

  UpgradesManager* manager = nullptr;
  MenuView* menu = nullptr;
};

TEST(ColorUpgradeProgressTest, BandsActAsRisingLowerThresholds) {
  const std::vector<ColorUpgradeProgress> bands = {{0.0f, kBand0}, {0.5f, kBand1}, {1.0f, kBand2}};
  struct Case {
    int level, min, max;
    Color expected;
  };
  // Progress is (level - min) / (max - min): level 5 in 2..10 gives 3 / 8 = 0.375 and stays in the
  // first band, while level 6 gives 4 / 8 = 0.5 and already takes the second, since a threshold
  // counts once it is equalled.
  const Case cases[] = {
      {2, 2, 10, kBand0},  // p = 0
      {5, 2, 10, kBand0},  // 0.375
      {6, 2, 10, kBand1},  // exactly 0.5
      {7, 2, 10, kBand1},  // 0.625
      {3, 0, 5, kBand1},   // 0.6
      {5, 0, 5, kBand2},   // 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorUpgradeProgress::ColorInProgress(bands, c.level, c.min, c.max), c.expected)
        << c.level << " of " << c.min << ".." << c.max;
  // Out-of-order bands: the last one reached in list order wins, not the highest.
  const std::vector<ColorUpgradeProgress> unordered = {{0.0f, kBand0}, {0.9f, kBand2}, {0.5f, kBand1}};
  // Progress is 1 here, so all three bands are reached and the 0.5 one, standing last, decides. A
  // list that should colour by height must therefore be kept in rising order.
  EXPECT_EQ(ColorUpgradeProgress::ColorInProgress(unordered, 10, 0, 10), kBand1);
  // Degenerate inputs give a colour, never a crash.
  EXPECT_EQ(ColorUpgradeProgress::ColorInProgress({}, 1, 0, 5), Color::white());
  // With min equal to max the range is zero and no fraction can be formed, so the first band's
  // colour is expected. The empty list above falls back to white.
  EXPECT_EQ(ColorUpgradeProgress::ColorInProgress(bands, 3, 3, 3), kBand0);
}

TEST_F(MenuTest, LevelLabelPipsAndBandColour) {
  StoreTier(0, UpgradeType::Engine, 5);
  // The range 2..10 gives 10 - 2 = 8 pips, and tier 5 fills 5 - 2 = 3 of them. Suspension has
  // nothing stored, so it reads as the car's minimum of 2 and fills none.
  Build(Tables({{"Rookie", 0, 2, 10}}), 1000);
  (void)Show();
  EXPECT_EQ(menu->_levelPower->text, "LVL 5/10");
  EXPECT_EQ(menu->_levelSusp->text, "LVL 2/10");
  EXPECT_EQ(menu->_moneyCounter->text, "1000");
  std::vector<engine::Image*> fills = PipFills(menu->_parentProgressPower.get());
  ASSERT_EQ(fills.size(), 8u);
  Run(0.6f);
  EXPECT_EQ(Filled(fills), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fills[i]->color, kBand0) << "pip " << i;
  EXPECT_EQ(Filled(PipFills(menu->_parentProgressSusp.get())), 0);
}

TEST_F(MenuTest, CrossingABandRecoloursAndAnimatesTheNewestPip) {
  StoreTier(0, UpgradeType::Engine, 5);
  Build(Tables({{"Rookie", 0, 2, 10}}), 1000);
  (void)Show();
  // Lets the opening animation finish, so that what is measured later belongs to the upgrades
  // alone.
  Run(0.6f);
  menu->Action_PowerUpgrade();  // 6
  Run(0.6f);
  menu->Action_PowerUpgrade();  // 7: p = 0.625
  EXPECT_EQ(manager->Upgrade_Engine(), 7);
  EXPECT_EQ(menu->_levelPower->text, "LVL 7/10");
  std::vector<engine::Image*> fills = PipFills(menu->_parentProgressPower.get());
  ASSERT_EQ(fills.size(), 8u);
  // Tier 7 over a minimum of 2 fills five pips, so the newest has index 4. It takes its new colour
  // at once, while its fill still has to grow from zero.
  EXPECT_EQ(fills[4]->fillAmount(), 0.0f) << "the newest pip starts empty";
  EXPECT_EQ(fills[4]->color, kBand1);
  // A quarter of a second lands in the middle of the fill; the 0.3 s that follow bring the total
  // to 0.55 s, by which time it has ended.
  Run(0.25f);
  EXPECT_GT(fills[4]->fillAmount(), 0.0f);
  EXPECT_LT(fills[4]->fillAmount(), 1.0f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(fills[4]->fillAmount(), 1.0f);
  // The pips filled earlier must change too: the whole row carries the colour of the current
  // progress, not the colour each pip had when it was bought.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fills[i]->color, kBand1) << "pip " << i;
  EXPECT_EQ(Filled(fills), 5);
}

TEST_F(MenuTest, TiersChangedElsewhereLeaveNoEmptyPipBelowFilledOnes) {
  StoreTier(0, UpgradeType::Engine, 3);
  Build(Tables({{"Rookie", 0, 0, 8}}), 0);
  (void)Show();
  Run(0.6f);
  StoreTier(0, UpgradeType::Engine, 6);  // e.g. the developer panel
  // The tier jumps from 3 to 6 in one refresh, so pips 3 and 4 never had a turn as the newest one.
  // They must still end up full, or the row would show a hole below pip 5.
  menu->ReturnFromShop();
  Run(0.6f);
  std::vector<engine::Image*> fills = PipFills(menu->_parentProgressPower.get());
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(fills[i]->fillAmount(), 1.0f) << "pip " << i;
  EXPECT_EQ(fills[6]->fillAmount(), 0.0f);
}

TEST_F(MenuTest, AnotherCarRebuildsThePipsEvenWithTheSameCount) {
  Own(1);
  // Both cars run from tier 1 to 5 and so need four pips each. A check on the count alone could
  // not tell them apart, which is why the test watches the identity of the first pip.
  Build(Tables({{"Rookie", 0, 1, 5}, {"Scout", 0, 1, 5}}), 0);
  (void)Show();
  // The reference turns false once its object is destroyed, which is how the test tells a reused
  // pip from a rebuilt one.
  engine::Ref<engine::Transform> firstPip = menu->_parentProgressPower->GetChild(0);
  menu->ReturnFromShop();
  EXPECT_TRUE(firstPip) << "same car: the pips are reused";
  engine::Preferences::SetInt(progression_keys::kCurrentCar, 1);
  menu->ReturnFromShop();
  EXPECT_FALSE(firstPip) << "another car: the pips are rebuilt";
  EXPECT_EQ(menu->_parentProgressPower->childCount(), 4);
}

TEST_F(MenuTest, ButtonStateFollowsWalletAndMaximum) {
  StoreTier(0, UpgradeType::Engine, 5);  // the maximum
  // The three price lists are engine, suspension and steering. With a wallet of 100 that puts the
  // cards in three states: at the maximum, too dear at 500, and affordable at 10.
  Build(Tables({{"Rookie", 0, 0, 5}}, Tiers(12, 10), Tiers(12, 500), Tiers(12, 10)), 100);
  (void)Show();
  EXPECT_FALSE(menu->_buttonPower->interactable());
  EXPECT_EQ(menu->_backPower->sprite, menu->_spriteBackMax);
  EXPECT_FALSE(menu->_costPower->sceneObject()->shownSelf());

  EXPECT_FALSE(menu->_buttonSusp->interactable()) << "500 is more than the wallet";
  EXPECT_EQ(menu->_backSusp->sprite, menu->_spriteBackMoney);
  EXPECT_TRUE(menu->_costSusp->sceneObject()->shownSelf());
  EXPECT_EQ(menu->_costSusp->text, "500");

  EXPECT_TRUE(menu->_buttonSteer->interactable());
  // An affordable card and one that is too dear share this background; only the maximum has its
  // own. What sets the two apart is whether the button can be pressed.
  EXPECT_EQ(menu->_backSteer->sprite, menu->_spriteBackMoney);
}

TEST_F(MenuTest, RestartHintsFirstUpgradeableAndCheapest) {
  // The wallet of 50 can pay any one of the prices 40, 30 and 30, so the choice of hints rests on
  // tiers and prices and not on what is affordable.
  Build(Tables({{"Rookie", 0, 0, 5}}, Tiers(12, 40), Tiers(12, 30), Tiers(12, 30)), 50);
  (void)Show(false, true, 4);
  EXPECT_TRUE(Hint(menu->_powerAnimation)) << "levels equal: the first upgradeable type";
  EXPECT_TRUE(Hint(menu->_suspAnimation)) << "the cheapest, the earlier of two equal prices";
  EXPECT_FALSE(Hint(menu->_steerAnimation));

  // Steering carried no hint, yet buying it clears the hints on the other two cards: any purchase
  // ends the restart state.
  menu->Action_SteeringUpgrade();
  EXPECT_FALSE(menu->isRestartLevel());
  EXPECT_FALSE(Hint(menu->_powerAnimation));
  EXPECT_FALSE(Hint(menu->_suspAnimation));
  EXPECT_FALSE(Hint(menu->_steerAnimation));
  menu->ReturnFromShop();
  EXPECT_FALSE(Hint(menu->_suspAnimation)) << "cleared for the rest of this showing";
}

TEST_F(MenuTest, RestartWithNothingAffordableShowsNoHint) {
  // The wallet of 10 is below the lowest price of 30, so the restart state is already dropped when
  // the menu is shown.
  Build(Tables({{"Rookie", 0, 0, 5}}, Tiers(12, 40), Tiers(12, 30), Tiers(12, 30)), 10);
  (void)Show(false, true, 4);
  EXPECT_FALSE(menu->isRestartLevel());
  EXPECT_FALSE(Hint(menu->_powerAnimation));
  EXPECT_FALSE(Hint(menu->_suspAnimation));
  EXPECT_FALSE(Hint(menu->_steerAnimation));
}

TEST_F(MenuTest, ForcedTutorialGoesEngineSuspensionSteeringThenPlay) {
  Build(Tables({{"Rookie", 0, 0, 5}}), 1000);
  (void)Show(true, false, 1);
  EXPECT_TRUE(menu->_tutorialBack->shownSelf());
  EXPECT_TRUE(menu->_buttonPower->interactable());
  EXPECT_FALSE(menu->_buttonSusp->interactable());
  EXPECT_FALSE(menu->_buttonSteer->interactable());
  EXPECT_TRUE(Hint(menu->_powerAnimation));

  // Pressing the button instead of calling the action also covers the layout's wiring and the
  // button's own state. Each purchase hands the single enabled button and the hint to the next
  // type.
  menu->_buttonPower->Press();
  EXPECT_FALSE(menu->_buttonPower->interactable());
  EXPECT_TRUE(menu->_buttonSusp->interactable());
  EXPECT_FALSE(menu->_buttonSteer->interactable());
  EXPECT_TRUE(Hint(menu->_suspAnimation));
  EXPECT_FALSE(Hint(menu->_powerAnimation));
  EXPECT_FALSE(menu->_playButton->shownSelf());

  menu->_buttonSusp->Press();
  EXPECT_FALSE(menu->_buttonSusp->interactable());
  EXPECT_TRUE(Hint(menu->_steerAnimation));
  EXPECT_FALSE(menu->_playButton->shownSelf());

  menu->_buttonSteer->Press();
  EXPECT_TRUE(menu->_playButton->shownSelf());
  EXPECT_FALSE(Hint(menu->_steerAnimation));
  EXPECT_FALSE(menu->isTutorial());
  // The overlay has to stop catching presses once the steps are done, or it would keep the player
  // from reaching the play area beneath it.
  EXPECT_FALSE(menu->_tutorialBack->Get<engine::Image>()->raycastTarget);
  EXPECT_EQ(manager->Upgrade_Engine(), 1);
  EXPECT_EQ(manager->Upgrade_Suspension(), 1);
  EXPECT_EQ(manager->Upgrade_Steering(), 1);
}

TEST_F(MenuTest, ForcedTutorialWithNothingUpgradeableHidesTheOverlay) {
  Build(Tables({{"Rookie", 0, 0, 5}}), 0);
  (void)Show(true, false, 1);
  EXPECT_FALSE(menu->_tutorialBack->shownSelf());
}

// The forced tutorial ends where the wallet cannot pay its next step, rather than leave the
// player behind an overlay with no purchase to make.
TEST_F(MenuTest, AForcedTutorialEndsWhereTheWalletRunsOut) {
  // The engine costs 40 and leaves 10 of the 50, which pays for neither the suspension at 500 nor
  // the steering at 30.
  Build(Tables({{"Rookie", 0, 0, 5}}, Tiers(12, 40), Tiers(12, 500), Tiers(12, 30)), 50);
  (void)Show(true, false, 1);
  ASSERT_TRUE(menu->_tutorialBack->shownSelf());
  EXPECT_FALSE(menu->_playButton->shownSelf());
  menu->_buttonPower->Press();
  EXPECT_FALSE(menu->isTutorial());
  EXPECT_FALSE(menu->_tutorialBack->Get<engine::Image>()->raycastTarget);
  EXPECT_TRUE(menu->_playButton->shownSelf());
  EXPECT_EQ(manager->Upgrade_Engine(), 1);
}

TEST_F(MenuTest, GuidedUpgradesFollowTheTutorialLimits) {
  auto data = std::make_shared<TutorialData>();
  // The entry is for level 2, with limits of tier 1 for engine, tier 1 for suspension and 0 for
  // steering, so the guide asks for two purchases and leaves steering out.
  data->_tutorials = {{2, 1, 1, 0}};
  {
    // The batch stays open until the data has been assigned, so the manager component already
    // holds it when the batch closes.
    engine::ConstructionBatch batch;
    engine::SceneObject::Create("Tutorials")->Add<TutorialManager>()->_tutorialData = data;
  }
  Build(Tables({{"Rookie", 0, 0, 5}}), 1000);
  (void)Show(false, false, 2);
  EXPECT_TRUE(menu->_tutorialBack->shownSelf());
  EXPECT_TRUE(menu->_buttonPower->interactable());
  EXPECT_FALSE(menu->_buttonSusp->interactable());
  EXPECT_TRUE(Hint(menu->_powerAnimation));
  EXPECT_TRUE(menu->_tutorialBack->Get<engine::Image>()->raycastTarget);
  EXPECT_FALSE(menu->_playButton->shownSelf()) << "no prompt to drive while the overlay covers the play area";

  // The tier is raised in the store, not bought, which shows that the guide picks its step from
  // the current tiers at each refresh and not from the presses it has seen.
  StoreTier(0, UpgradeType::Engine, 1);
  menu->ReturnFromShop();
  EXPECT_TRUE(menu->_buttonSusp->interactable());
  EXPECT_FALSE(menu->_buttonPower->interactable());
  EXPECT_TRUE(Hint(menu->_suspAnimation));

  StoreTier(0, UpgradeType::Suspension, 1);
  menu->ReturnFromShop();
  EXPECT_FALSE(menu->_tutorialBack->Get<engine::Image>()->raycastTarget) << "limits reached";
  EXPECT_TRUE(menu->_upgradeAnim->isPlaying());
  EXPECT_TRUE(menu->_playButton->shownSelf());
}

// A guided upgrade the wallet cannot pay never blocks play (a retry after a loss with an empty
// wallet): the hint still points at the card, the overlay stays down, and the play area's press
// starts the drive.
TEST_F(MenuTest, AGuidedUpgradeTheWalletCannotPayNeverBlocksPlay) {
  auto data = std::make_shared<TutorialData>();
  data->_tutorials = {{1, 1, 1, 0}};
  {
    engine::ConstructionBatch batch;
    engine::SceneObject::Create("Tutorials")->Add<TutorialManager>()->_tutorialData = data;
  }
  Build(Tables({{"Rookie", 0, 0, 5}}), 0);
  int started = 0;
  // The count goes up when the shown menu's task completes, so it proves that the drive really
  // started.
  engine::Task<> waiter = CountCompletion(Show(false, false, 1), started);
  EXPECT_TRUE(Hint(menu->_powerAnimation));
  EXPECT_FALSE(menu->_tutorialBack->shownSelf());
  EXPECT_FALSE(menu->_tutorialBack->Get<engine::Image>()->raycastTarget);
  EXPECT_FALSE(menu->_buttonPower->interactable()) << "nothing to pay with";
  EXPECT_TRUE(menu->_playButton->shownSelf());
  menu->OnPointerEnter();
  Run(0.05f);
  EXPECT_EQ(started, 1);
}

TEST_F(MenuTest, PlayCompletesTheTaskAndHidesTheMenu) {
  Build(Tables({{"Rookie", 0, 0, 5}}), 0);
  int resumed = 0;
  engine::Task<> waiter = CountCompletion(Show(), resumed);
  EXPECT_TRUE(menu->sceneObject()->shownSelf());
  menu->OnPointerEnter();
  // A second press must not complete the task again; the count below stays at 1.
  menu->OnPointerEnter();
  Run(0.05f);
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(menu->sceneObject()->shownSelf());
}

TEST_F(MenuTest, EachRefreshAsksTheManagerToReloadFirst) {
  Build(Tables({{"Rookie", 0, 0, 5}}), 0);
  // The log is created before the menu is shown, so it hears both refreshes: one from Show and one
  // from ReturnFromShop.
  RequestLog requests;
  (void)Show();
  // The value goes into the store without the manager being told, so the label can reach 777 only
  // if the refresh reloads first.
  engine::Preferences::SetInt(progression_keys::kCurrency, 777);
  menu->ReturnFromShop();
  EXPECT_EQ(requests.Count("reload"), 2);
  // The wallet counts to the reloaded value rather than jumping.
  EXPECT_NE(menu->_moneyCounter->text, "777");
  Run(0.6f);
  EXPECT_EQ(menu->_moneyCounter->text, "777");
}

}  // namespace
