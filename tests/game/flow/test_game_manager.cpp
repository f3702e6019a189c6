// The game manager on its own: debug jumps, the level position when the store or the list is
// off, and the analytics it forwards.
#include "flow_fixture.h"
#include "game/screens/ui_upgrades.h"

using namespace flowtest;
using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;

// Runs a GameManager over empty registered scenes, so a scene load leaves only a name in loads.
// The tests set its public fields, call its jumps or raise the static channels it listens to, then
// compare its position, the stored values, the recorded loads and the events in MGPCore's memory
// sink. The index is a place in the level list counted from 0, while the level number counts from
// 1 and keeps growing when the index wraps. Tests with a case table call TearDown and SetUp by
// hand, so each case gets its own manager.
class GameManagerTest : public FlowTest {
 protected:
  // A manager over `count` empty level scenes whose loads are recorded.
  GameManager* Make(int count, bool oldStyle = true) {
    // The lambda copies name, since the loop variable is gone by the time a scene loads.
    for (const std::string& name : Names(count))
      engine::Scenes::Register(name, [this, name] { loads.push_back(name); });
    // Stays open until the function returns, so the style flag and the level list are both set
    // while the batch is in force.
    engine::ConstructionBatch batch;
    auto* gm = engine::SceneObject::Create("GM")->Add<GameManager>();
    gm->UseOldStyleSceneHandling = oldStyle;
    if (oldStyle) {
      for (const std::string& name : Names(count)) gm->_levels.push_back(Level{name});
    } else {
      // With the old style off, the list comes from the funnel and _levels stays empty.
      auto funnel = std::make_shared<LevelFunnel>();
      funnel->Levels = Names(count);
      gm->m_levelFunnel = funnel;
    }
    return gm;
  }
  std::vector<std::string> loads;
};

TEST_F(GameManagerTest, GoToSpecificLevelClampsToTheList) {
  struct Case {
    int choose, index, number;
  };
  // With ten levels the valid indexes are 0 to 9: 99 is cut to 9 and -3 raised to 0, and the
  // number is the index plus one.
  for (const Case& c : {Case{99, 9, 10}, Case{-3, 0, 1}, Case{4, 4, 5}, Case{9, 9, 10}, Case{0, 0, 1}}) {
    SCOPED_TRACE("choose " + std::to_string(c.choose));
    TearDown();
    SetUp();
    // The recorded loads belong to the fixture object, which lives through all cases, so they are
    // cleared by hand.
    loads.clear();
    GameManager* gm = Make(10);
    gm->DEBUG_chooseLevelNumber = c.choose;
    gm->GoToSpecificLevel();
    EXPECT_EQ(gm->indexLevel(), c.index);
    EXPECT_EQ(gm->levelNumber(), c.number);
    EXPECT_EQ(Stored("indexLevel"), c.index);
    EXPECT_EQ(Stored("levelNumber"), c.number);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], "Level" + std::to_string(c.index + 1));
  }
}

TEST_F(GameManagerTest, DebugTriggerJumpsOnTheNextFrameOnce) {
  GameManager* gm = Make(10);
  gm->DEBUG_chooseLevelNumber = 3;
  gm->DEBUG_GoToLevel = true;
  Runtime::Step(kDt);
  // The first step takes the trigger; the second shows that the jump is not repeated, since loads
  // must still hold a single entry.
  Runtime::Step(kDt);
  EXPECT_FALSE(gm->DEBUG_GoToLevel);
  EXPECT_EQ(gm->indexLevel(), 3);
  EXPECT_EQ(loads, std::vector<std::string>{"Level4"});
}

TEST_F(GameManagerTest, PreviousAndNextDebugJumps) {
  GameManager* gm = Make(3);
  gm->GoToPreviousLevel();
  EXPECT_EQ(gm->indexLevel(), 0) << "no wrap backwards";
  EXPECT_EQ(gm->levelNumber(), 1);
  // Three steps forward from index 0, number 1: index 1 and number 2, index 2 and number 3, then
  // index 0 and number 4, because the list wraps while the number does not.
  gm->GoToNextLevelDebug();
  gm->GoToNextLevelDebug();
  gm->GoToNextLevelDebug();
  EXPECT_EQ(gm->indexLevel(), 0) << "wraps like a completed level";
  EXPECT_EQ(gm->levelNumber(), 4);
  // At index 0 the index stays put, but the number still drops from 4 to 3 and Level1 is loaded
  // again.
  gm->GoToPreviousLevel();
  EXPECT_EQ(gm->indexLevel(), 0);
  EXPECT_EQ(gm->levelNumber(), 3);
  EXPECT_EQ(loads, (std::vector<std::string>{"Level1", "Level2", "Level3", "Level1", "Level1"}));
  EXPECT_TRUE(MGPCore::memorySink().empty()) << "debug jumps send no analytics";
}

// The screens' buttons reach the manager that stays through their channels, once each; a second
// manager (one more level scene's copy, about to go) hears none of them.
TEST_F(GameManagerTest, TheScreensButtonsReachTheManagerThatStays) {
  struct Case {
    const char* button;
    std::function<void()> press;
    int index, number;               // the level position and number afterwards, from 1 and 2
    std::vector<std::string> loads;  // the scenes loaded
    bool restartMarked;              // "restartLevel2" stored
  };
  // From index 1 and number 2, the restart keeps both and loads the same scene, the reward moves
  // on to 2 and 3 without loading anything, and the way back loads the scene before.
  const Case cases[] = {
      {"the HUD's restart", [] { InGameView::RestartPressed.Raise(); }, 1, 2, {"Level2"}, true},
      {"the win screen's reward", [] { WinView::RewardTaken.Raise(); }, 2, 3, {}, false},
      {"the developer panel's back", [] { UI_Upgrades::PreviousLevelAsked.Raise(); }, 0, 1, {"Level1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TearDown();
    SetUp();
    GameManager* gm = Make(3);
    gm->DEBUG_chooseLevelNumber = 1;
    gm->GoToSpecificLevel();
    // No frame is stepped before the press, so the duplicate must already be deaf to the channels
    // when the button is raised.
    Make(3);  // the duplicate
    // Drops the load made by the jump to the starting position, leaving only what the button
    // causes.
    loads.clear();
    c.press();
    EXPECT_EQ(gm->indexLevel(), c.index);
    EXPECT_EQ(gm->levelNumber(), c.number);
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(Stored("restartLevel2", 0), c.restartMarked ? 1 : 0);
  }
}

TEST_F(GameManagerTest, AStoredPositionOutsideTheListIsBroughtBack) {
  struct Case {
    int stored, used;
  };
  // A position past the end wraps by the list's length of 5, so 7 becomes 2 and 5 becomes 0. A
  // negative one goes to 0 instead of wrapping, and 4 is valid and stays.
  for (const Case& c : {Case{7, 2}, Case{5, 0}, Case{-2, 0}, Case{4, 4}}) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    TearDown();
    SetUp();
    loads.clear();
    MGPrefStore::SetInt("indexLevel", c.stored);
    LogCapture log;
    GameManager* gm = Make(5, false);
    // Set before the first step, because the manager opens its level while frames run. The second
    // step would show a repeated load.
    gm->IsLoaderScene = true;
    Runtime::Step(kDt);
    Runtime::Step(kDt);
    EXPECT_EQ(gm->indexLevel(), c.used);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], "Level" + std::to_string(c.used + 1));
    // A corrected position gives exactly one warning, a valid one none.
    EXPECT_EQ(log.Count(LogLevel::Warning), c.stored == c.used ? 0 : 1);
  }
}

TEST_F(GameManagerTest, AnEmptyListIsAnErrorAndLoadsNothing) {
  LogCapture log;
  GameManager* gm = Make(0, false);
  gm->IsLoaderScene = true;
  Runtime::Step(kDt);
  // Both jumps have to check for the empty list first: there is no index to clamp to, and wrapping
  // by a length of 0 would divide by zero.
  gm->GoToSpecificLevel();
  gm->GoToNextLevelDebug();
  EXPECT_TRUE(loads.empty());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsFragment("the level list is empty"));
}

TEST_F(GameManagerTest, AStoredLevelNumberBelowOneIsReadAsOne) {
  MGPrefStore::SetInt("levelNumber", -4);
  LogCapture log;
  GameManager* gm = Make(3);
  gm->IsLoaderScene = true;
  Runtime::Step(kDt);
  EXPECT_EQ(gm->levelNumber(), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(GameManagerTest, ASecondManagerDestroysItsObjectAndTheFirstStays) {
  GameManager* first = Make(2);
  GameManager* second = engine::SceneObject::Create("GM2")->Add<GameManager>();
  engine::Ref<GameManager> secondRef(second);
  // One step is enough for the second manager to remove its own object, which empties the Ref.
  Runtime::Step(kDt);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(GameManager::Instance.get(), first);
}

TEST_F(GameManagerTest, AnalyticsCarryTheirNamesAndParameters) {
  GameManager* gm = Make(2);
  struct Case {
    UpgradeType type;
    int level;
    const char* name;
  };
  // The value 7 matches none of the three upgrade types used here and is reported under the name
  // power.
  for (const Case& c : {Case{UpgradeType::Engine, 1, "power"}, Case{UpgradeType::Suspension, 3, "grip"},
                        Case{UpgradeType::Steering, 2, "steer"}, Case{static_cast<UpgradeType>(7), 4, "power"}}) {
    MGPCore::ClearMemorySink();
    gm->AnalyticUpgrade(c.type, c.level);
    ASSERT_EQ(MGPCore::memorySink().size(), 1u);
    const MGP::Event& e = MGPCore::memorySink()[0];
    EXPECT_EQ(e.name, "powerUpClick");
    EXPECT_EQ(e.targetSet, 4);
    EXPECT_FALSE(e.timed);
    EXPECT_FALSE(e.internal);
    // at throws when the parameter is missing and std::get when it holds another type, so these
    // lines also check that type is sent as text and level as a number.
    EXPECT_EQ(std::get<std::string>(e.params.at("type")), c.name);
    EXPECT_EQ(std::get<int>(e.params.at("level")), c.level);
  }
  MGPCore::ClearMemorySink();
  gm->AnalyticCarUnlocked(3);
  ASSERT_EQ(MGPCore::memorySink().size(), 1u);
  EXPECT_EQ(MGPCore::memorySink()[0].name, "carSelected");
  EXPECT_EQ(MGP::ParamsToJson(MGPCore::memorySink()[0].params), "{\"carIndex\":3}");
}

// Progression tells of its purchases through its own channels; the game manager that stays
// reports each one once, and one that destroyed itself as a second instance reports nothing.
TEST_F(GameManagerTest, PurchasesReachAnalyticsThroughProgressionsChannels) {
  Make(2);
  engine::SceneObject::Create("GM2")->Add<GameManager>();
  // Lets the second manager destroy itself before the purchases are raised; two events in the sink
  // then mean one report for each purchase.
  Runtime::Step(kDt);
  MGPCore::ClearMemorySink();
  UpgradesManager::TierBought.Raise(UpgradeType::Suspension, 3);
  UpgradesManager::CarUnlocked.Raise(2);
  ASSERT_EQ(MGPCore::memorySink().size(), 2u);
  EXPECT_EQ(MGPCore::memorySink()[0].name, "powerUpClick");
  EXPECT_EQ(MGP::ParamsToJson(MGPCore::memorySink()[0].params), "{\"level\":3,\"type\":\"grip\"}");
  EXPECT_EQ(MGPCore::memorySink()[1].name, "carSelected");
  EXPECT_EQ(MGP::ParamsToJson(MGPCore::memorySink()[1].params), "{\"carIndex\":2}");

  // Destroys the remaining manager too. The channels are static and outlive it, so a subscription
  // left behind would still be called by the next raise.
  Runtime::Reset();
  MGPCore::ClearMemorySink();
  UpgradesManager::TierBought.Raise(UpgradeType::Engine, 1);
  EXPECT_TRUE(MGPCore::memorySink().empty()) << "a destroyed game manager still listens";
}

TEST_F(GameManagerTest, MissionLoseMarksTheRestartBeforeTheEvent) {
  GameManager* gm = Make(10);
  gm->DEBUG_chooseLevelNumber = 4;
  gm->GoToSpecificLevel();  // level number 5
  MGPCore::ClearMemorySink();
  gm->AnalyticMissionLose();
  EXPECT_EQ(Stored("restartLevel5"), 1);
  ASSERT_EQ(MGPCore::memorySink().size(), 1u);
  EXPECT_EQ(MGPCore::memorySink()[0].name, "missionFailed");
  EXPECT_TRUE(MGPCore::memorySink()[0].params.empty());
}

TEST_F(GameManagerTest, SetLevelTakesTheFirstPositionOfASceneListedTwice) {
  engine::Scenes::Register("Twice", [] {});
  engine::Scenes::LoadScene("Twice");
  GameManager* gm = Make(0);
  // The active scene's name is at positions 1 and 3, and SetLevel has to settle on 1.
  gm->_levels = {Level{"A"}, Level{"Twice"}, Level{"B"}, Level{"Twice"}};
  auto* service = engine::SceneObject::Create("Service")->Add<LevelService>();
  LogCapture log;
  gm->SetLevel(service);
  EXPECT_EQ(gm->indexLevel(), 1);
}
