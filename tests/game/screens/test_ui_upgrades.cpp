// The developer upgrades panel.
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/screens/screen_layouts.h"
#include "game/screens/ui_upgrades.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Puts the panel on top of a real manager, so the labels are compared with actual wallet and tier
// values. Tiers meant to be loaded have to be stored before Build creates the manager.
class DevPanelTest : public ScreensTest {
 protected:
  void Build(int wallet) {
    // A row gives the name, the level that opens the car, and its lowest and highest tier. The
    // Rookie therefore runs from tier 1 to 4, which sets the button states expected below.
    manager = CreateManager(Tables({{"Rookie", 0, 1, 4}, {"Scout", 0, 0, 3}}), wallet);
    panel = content::screens::BuildDeveloperPanel(Canvas());
  }
  UpgradesManager* manager = nullptr;
  UI_Upgrades* panel = nullptr;
};

TEST_F(DevPanelTest, LabelsAndButtonsFollowTheManager) {
  // Tier 4 has nothing above it: the cost label turns to MAX and the upgrade button is disabled,
  // while downgrading stays possible.
  StoreTier(0, UpgradeType::Engine, 4);  // maximum
  Build(100);
  panel->UpdateValues();
  EXPECT_EQ(panel->m_currency->text, "100");
  EXPECT_EQ(panel->m_currentCar->text, "0");
  EXPECT_EQ(panel->m_engineTier->text, "4");
  EXPECT_EQ(panel->m_engineCost->text, "MAX");
  EXPECT_FALSE(panel->m_engineUpgrade->interactable());
  EXPECT_TRUE(panel->m_engineDowngrade->interactable());
  // Suspension sits at the car's minimum.
  EXPECT_EQ(panel->m_suspensionTier->text, "1");
  EXPECT_EQ(panel->m_suspensionCost->text, "10");
  EXPECT_TRUE(panel->m_suspensionUpgrade->interactable());
  EXPECT_FALSE(panel->m_suspensionDowngrade->interactable());
}

TEST_F(DevPanelTest, ActionsSendTheirRequestsAndRefresh) {
  Build(100);
  panel->UpdateValues();
  // Going from tier 1 to 2 costs 10, so the wallet drops from 100 to 90. The labels are read
  // without another UpdateValues, which shows that the action refreshes them itself.
  panel->Action_SteeringUp();
  EXPECT_EQ(manager->Upgrade_Steering(), 2);
  EXPECT_EQ(panel->m_steeringTier->text, "2");
  EXPECT_EQ(panel->m_currency->text, "90");
  panel->Action_SteeringDown();
  EXPECT_EQ(panel->m_steeringTier->text, "1");
  // Started after the steering actions, so it records the two car swaps alone. Counting goes by
  // prefix: \"step\" matches both requests, while \"step 1\" does not match \"step -1\".
  RequestLog requests;
  panel->UpgradesButtonClicked();  // the buttons live in the dialog
  panel->m_swapCarRightBtn->Press();
  panel->m_swapCarLeftBtn->Press();
  EXPECT_EQ(requests.Count("step"), 2);
  EXPECT_EQ(requests.Count("step 1"), 1);
  EXPECT_EQ(requests.Count("step -1"), 1);
}

TEST_F(DevPanelTest, AddMoneyStaysInItsRangeAndIsStored) {
  Build(100);
  // The amount varies from press to press, so one press would prove little about the range. On the
  // first pass the wallet starts at 100, which gives 600 to 5099.
  for (int i = 0; i < 50; ++i) {
    const int before = manager->Currency();
    panel->Action_AddCurrency();
    const int added = manager->Currency() - before;
    EXPECT_GE(added, 500);
    EXPECT_LE(added, 4999);
    if (i == 0) {
      EXPECT_GE(manager->Currency(), 600);
      EXPECT_LE(manager->Currency(), 5099);
    }
    // The default of -1 cannot equal a real wallet, so a value that was never stored fails the
    // comparison.
    EXPECT_EQ(engine::Preferences::GetInt(progression_keys::kCurrency, -1), manager->Currency());
    EXPECT_EQ(panel->m_currency->text, std::to_string(manager->Currency()));
  }
}

TEST_F(DevPanelTest, ToggleOpensAndClosesTheDialog) {
  Build(0);
  int opened = 0, closed = 0;
  panel->UpgradesOpenedEvent = [&] { ++opened; };
  panel->UpgradesClosedEvent = [&] { ++closed; };
  EXPECT_FALSE(panel->upgradesDialog->shownSelf());
  // Opens through the button and closes through the method below, so both ways into the toggle are
  // covered, with one event for each change.
  panel->upgradesButton->Get<engine::Button>()->Press();
  EXPECT_TRUE(panel->upgradesDialog->shownSelf());
  panel->UpgradesButtonClicked();
  EXPECT_FALSE(panel->upgradesDialog->shownSelf());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(DevPanelTest, ButtonsOfARemovedPanelDoNothing) {
  Build(0);
  int opened = 0;
  panel->UpgradesOpenedEvent = [&] { ++opened; };
  // Both pointers are fetched while the panel still exists. DestroyNow then removes the component
  // and leaves the button and the dialog in the scene, so the press really happens with nothing
  // behind it.
  engine::Button* toggle = panel->upgradesButton->Get<engine::Button>();
  engine::SceneObject* dialog = panel->upgradesDialog.get();
  engine::Object::DestroyNow(panel);
  toggle->Press();
  EXPECT_FALSE(dialog->shownSelf());
  EXPECT_EQ(opened, 0);
}

TEST_F(DevPanelTest, LevelShortcutsWithoutCarOrGameManagerDoNothing) {
  Build(0);
  panel->InstaSkipLevelIfApplicable();
  panel->PrevLevelIfApplicable();
  // There is no result to compare; the test passes if both calls return without a game manager in
  // the scene.
  SUCCEED();
}

}  // namespace
