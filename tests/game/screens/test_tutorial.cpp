// The tutorial schedule: the answers by level number and the authored table.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "game/screens/tutorial_manager.h"
#include "screens_fixture.h"

using namespace screenstest;
using engine::LogCapture;
using engine::LogLevel;

// Builds a manager from literal lists and table rows, so a test states its whole schedule in one
// call and does not depend on the authored file.
class TutorialTest : public ScreensTest {
 protected:
  TutorialManager* Make(std::vector<int> steer, std::vector<int> force, std::vector<TutorialHelper> entries) {
    // Stays open until Make returns, by which time both level lists and the table have been
    // assigned.
    engine::ConstructionBatch batch;
    auto* t = engine::SceneObject::Create("Tutorial")->Add<TutorialManager>();
    t->_levelsSteerTutorial = std::move(steer);
    t->_levelsForceTutorial = std::move(force);
    auto data = std::make_shared<TutorialData>();
    data->_tutorials = std::move(entries);
    t->_tutorialData = data;
    return t;
  }
};

TEST_F(TutorialTest, AnswersByLevelNumber) {
  // The lists are the steering and the forced levels, in that order. A table row is the level
  // followed by the engine, suspension and steering maximums, so {4, 2, 2, 1} allows tiers 2, 2
  // and 1 on level 4. The three questions are answered independently of one another.
  TutorialManager* t = Make({1, 3}, {1, 2}, {{2, 1, 0, 0}, {4, 2, 2, 1}});
  struct Case {
    int level;
    bool steer, force, entry;
  };
  const Case cases[] = {
      {1, true, true, false},   // in both lists
      {2, false, true, true},   // forced, with an entry
      {3, true, false, false},  // steering hint only
      {4, false, false, true},  // an entry without forcing: the menu guides, isTutorial stays false
      {5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(t->IsSteerTutorialOnLevel(c.level), c.steer);
    EXPECT_EQ(t->IsForceTutorialOnLevel(c.level), c.force);
    EXPECT_EQ(t->IsTutorialOnLevel(c.level), c.entry);
  }
  const TutorialHelper e = t->GetTutorialData(4);
  EXPECT_EQ(e.EngineUpgradeMax, 2);
  EXPECT_EQ(e.SuspensionUpgradeMax, 2);
  EXPECT_EQ(e.SteeringUpgradeMax, 1);
}

TEST_F(TutorialTest, EmptyTableHasNoEntries) {
  TutorialManager* t = Make({}, {}, {});
  for (int level : {0, 1, 2, 100}) EXPECT_FALSE(t->IsTutorialOnLevel(level));
  // Opened after the loop, so the single warning counted below belongs to GetTutorialData. A level
  // without a row yields an entry of zeros.
  LogCapture log;
  const TutorialHelper none = t->GetTutorialData(3);
  EXPECT_EQ(none.EngineUpgradeMax, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(TutorialTest, ADuplicateLevelKeepsTheFirstEntryWithAWarning) {
  // Opened before Make so that the warning is caught whether it is raised while the manager is
  // built or at the lookup. The second row's 5 would show up if it replaced the first.
  LogCapture log;
  TutorialManager* t = Make({}, {}, {{2, 1, 0, 0}, {2, 5, 5, 5}});
  EXPECT_EQ(t->GetTutorialData(2).EngineUpgradeMax, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "TutorialManager: the tutorial table lists level 2 twice; the first entry is used"));
}

TEST_F(TutorialTest, ASecondManagerRemovesOnlyItsComponent) {
  TutorialManager* first = Make({1}, {}, {});
  auto* go = engine::SceneObject::Create("Other");
  // A Ref turns false once its component is destroyed, which a plain pointer could not show. The
  // object called Other must survive, because only the duplicate component is removed.
  engine::Ref<TutorialManager> second(go->Add<TutorialManager>());
  engine::Runtime::Step(kDt);
  EXPECT_FALSE(second);
  EXPECT_NE(engine::SceneObject::Find("Other"), nullptr);
  EXPECT_EQ(TutorialManager::Instance.get(), first);
}

TEST_F(TutorialTest, TheAuthoredTableLoadsAndABrokenOneGivesNoTutorials) {
  auto data = TutorialManager::LoadData();
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->Tutorials().empty());
  // Level numbers start at 1, so a row with 0 or less could never match a level.
  for (const TutorialHelper& t : data->Tutorials()) EXPECT_GE(t.LevelHelp, 1);

  const auto dir = std::filesystem::path(std::getenv("CRESTRUN_TEST_OUT") ? std::getenv("CRESTRUN_TEST_OUT") : "/tmp");
  std::filesystem::create_directories(dir);
  // The text lacks its last closing brace and also gives a word where a number belongs. The
  // temporary stream is destroyed at the end of its statement, so the file is flushed and closed
  // before LoadData reads it.
  const auto bad = dir / "flow_bad_tutorials.json";
  { std::ofstream(bad) << "{\"_tutorials\": [ {\"LevelHelp\": \"two\"} ]"; }
  LogCapture log;
  auto broken = TutorialManager::LoadData(bad.string());
  // Even on failure the caller gets an object with an empty table, not null, and one error is
  // logged.
  ASSERT_TRUE(broken);
  EXPECT_TRUE(broken->Tutorials().empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
