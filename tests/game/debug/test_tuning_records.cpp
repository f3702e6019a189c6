/*
 * Checks the tuning records from three sides: their reflected field list, writing a field by name,
 * and the holder component that publishes them to the rest of the game. The field list drives
 * several tests, which compare two records field by field without naming the members. Holder tests
 * build a holder with its records already in place and then read the static Data and Params, or
 * step frames to see when defaults are taken. Those statics outlive a single test, so the runtime
 * is reset both before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "game/debug/data_holder.h"
#include "game/debug/tuning_records.h"

class TuningRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override { engine::Runtime::Reset(); }
};

TEST_F(TuningRecordsTest, GeneralRecordDeclaresItsFieldsInOrderWithOneHeader) {
  // The order matters as well as the names, since it is the order in which the fields are declared
  // to the reflection. A new field has to be added to this list in its place.
  const auto& fields = engine::RecordType::Of<ScriptableGeneralData>().fields();
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.name());
  EXPECT_EQ(names, (std::vector<std::string>{"JoyFactor", "JoyDeadFactor", "StartPower", "TimeScale", "JoystickSize",
                                             "MaxAngle", "MaxSpeed", "DownForce", "ShowJoystick", "MidSegmentLength"}));
  EXPECT_EQ(fields[0].header(), "General");
  for (size_t i = 1; i < fields.size(); ++i) EXPECT_TRUE(fields[i].header().empty()) << fields[i].name();
  EXPECT_EQ(engine::RecordType::Of<GameData>().fields().size(), 20u);
}

TEST_F(TuningRecordsTest, CopyFromTakesEveryField) {
  ScriptableGeneralData source;
  source.JoyFactor = 2;
  source.JoyDeadFactor = 0.35f;
  source.ShowJoystick = true;
  source.MidSegmentLength = 3;
  ScriptableGeneralData target;
  target.CopyFrom(source);
  EXPECT_FLOAT_EQ(target.JoyFactor, 2);
  EXPECT_FLOAT_EQ(target.JoyDeadFactor, 0.35f);
  EXPECT_TRUE(target.ShowJoystick);
  EXPECT_FLOAT_EQ(target.MidSegmentLength, 3);
  // StartPower was set on neither record, so it is still the declared 300 after the copy.
  EXPECT_FLOAT_EQ(target.StartPower, 300);
}

// A refused write must leave the record as it was, so those cases compare every reflected field
// with an untouched copy. For accepted writes the loop checks the return value, and the stored
// number is checked once after it.
TEST_F(TuningRecordsTest, SetFieldByNameChangesOnlyThatField) {
  struct Case {
    const char* name;
    engine::FieldValue value;
    bool applied;
  };
  const std::vector<Case> cases = {
      {"JoyDeadFactor", 0.4, true},
      {"ShowJoystick", true, true},
      {"StartPower", 250LL, true},  // an integer is taken by a float field
      {"NoSuchField", 1.0, false},
      {"joydeadfactor", 0.9, false},  // names are exact
      {"ShowJoystick", std::string("yes"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptableGeneralData record;
    ScriptableGeneralData before = record;
    EXPECT_EQ(record.SetField(c.name, c.value), c.applied);
    if (!c.applied) {
      // Nothing changed anywhere.
      for (const auto& f : engine::RecordType::Of<ScriptableGeneralData>().fields())
        EXPECT_EQ(f.Get(&record), f.Get(&before)) << f.name();
    }
  }
  ScriptableGeneralData record;
  record.SetField("JoyDeadFactor", engine::FieldValue{0.4});
  EXPECT_FLOAT_EQ(record.JoyDeadFactor, 0.4f);
  EXPECT_FALSE(record.SetField("Missing", std::string_view("1")));
}

namespace {
// The batch closes when this function returns, so OnCreate has run and the statics are published
// before the caller looks at them.
DataHolder* MakeHolder(const std::string& name, std::shared_ptr<ScriptableGeneralData> general,
                       std::shared_ptr<GameData> game) {
  // Fields are set before OnCreate, as a scene recipe does.
  engine::ConstructionBatch batch;
  auto* go = engine::SceneObject::Create(name);
  auto* holder = go->Add<DataHolder>();
  holder->generalData = std::move(general);
  holder->gameData = std::move(game);
  return holder;
}
}  // namespace

// The two statics follow opposite rules: Data stays with the first holder, while Params moves to
// the newest one. Swapping either rule would change which record the game reads once a second
// holder appears.
TEST_F(TuningRecordsTest, FirstHolderKeepsDataLaterHoldersReplaceParams) {
  auto general1 = std::make_shared<ScriptableGeneralData>();
  auto game1 = std::make_shared<GameData>();
  MakeHolder("first", general1, game1);
  EXPECT_EQ(DataHolder::Data, general1);
  EXPECT_EQ(DataHolder::Params, game1);

  auto general2 = std::make_shared<ScriptableGeneralData>();
  auto game2 = std::make_shared<GameData>();
  MakeHolder("second", general2, game2);
  EXPECT_EQ(DataHolder::Data, general1);
  EXPECT_EQ(DataHolder::Params, game2);

  engine::Runtime::Reset();
  EXPECT_EQ(DataHolder::Data, nullptr);
  EXPECT_EQ(DataHolder::Params, nullptr);
}

TEST_F(TuningRecordsTest, FirstFrameValuesBecomeTheDefaults) {
  auto general = std::make_shared<ScriptableGeneralData>();
  general->JoyDeadFactor = 0.3f;
  DataHolder* holder = MakeHolder("holder", general, std::make_shared<GameData>());
  // Set after the holder was created, which is still in time because the copy is made during the
  // first frame. That copy clears MakeGeneralDefault, so the second frame leaves the default at
  // 0.3 although the live value is 0.9.
  holder->defaultGeneralData = std::make_shared<ScriptableGeneralData>();
  engine::Runtime::Step(0.016f);
  EXPECT_FLOAT_EQ(holder->defaultGeneralData->JoyDeadFactor, 0.3f);
  EXPECT_FALSE(holder->MakeGeneralDefault);
  // Later live changes stay out of the defaults.
  general->JoyDeadFactor = 0.9f;
  engine::Runtime::Step(0.016f);
  EXPECT_FLOAT_EQ(holder->defaultGeneralData->JoyDeadFactor, 0.3f);
}

TEST_F(TuningRecordsTest, AuthoredRecordsLoadFromTheAssetsFolder) {
  auto general = DataHolder::LoadGeneralData();
  ScriptableGeneralData defaults;
  // Not used here.
  for (const auto& f : engine::RecordType::Of<ScriptableGeneralData>().fields())
    EXPECT_EQ(f.Get(general.get()), f.Get(&defaults)) << f.name();
  auto game = DataHolder::LoadGameData();
  EXPECT_FLOAT_EQ(game->EdgeMoveMargin, 0.05f);
  EXPECT_EQ(game->AttractivenessCurve.length(), 2);
  EXPECT_FLOAT_EQ(game->AttractivenessCurve.Evaluate(0.0f), 1.0f);
  EXPECT_TRUE(game->LevelTemplateList.empty());
}

// A failed load still returns a record, holding the declared values, and reports exactly one error
// that names the path. Callers therefore get usable numbers such as 0.2 for JoyDeadFactor.
TEST_F(TuningRecordsTest, UnreadableRecordIsLoggedAndDefaultsServe) {
  engine::LogCapture capture;
  auto general = DataHolder::LoadGeneralData("data/NoSuchRecord.json");
  ASSERT_NE(general, nullptr);
  EXPECT_FLOAT_EQ(general->JoyDeadFactor, 0.2f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(capture.ContainsFragment("data/NoSuchRecord.json"));
}

TEST_F(TuningRecordsTest, SetFieldFromPanelText) {
  ScriptableGeneralData record;
  EXPECT_TRUE(record.SetField("JoyDeadFactor", std::string_view("0.35")));
  EXPECT_FLOAT_EQ(record.JoyDeadFactor, 0.35f);
  EXPECT_TRUE(record.SetField("ShowJoystick", std::string_view("true")));
  EXPECT_TRUE(record.ShowJoystick);
  // Opened after the two good writes, so the single warning counted below belongs to the refused
  // text. "lots" is not a number and StartPower keeps 300.
  engine::LogCapture capture;
  EXPECT_FALSE(record.SetField("StartPower", std::string_view("lots")));
  EXPECT_FLOAT_EQ(record.StartPower, 300.0f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}
