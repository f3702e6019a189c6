// The progression records: renumbering, loading a car's saved state, and reading the asset.
#include "game/framework/pref_store.h"
#include "progression_fixture.h"

using nlohmann::json;

// These tests work on the tables directly, without a manager, and use the base fixture for its
// empty preference store.
class TablesTest : public ProgressionTest {};

TEST_F(TablesTest, RenumberingGivesPositionsAndNamesWhateverWasAuthored) {
  json doc = fixture::StandardTables();
  doc["CarsData"] =
      json::array({fixture::Car("A", 0, 0, 0, 1), fixture::Car("B", 1, 0, 0, 1), fixture::Car("C", 2, 0, 0, 1)});
  // Gaps and a wrong order, so that neither keeping the authored numbers nor shifting them by a
  // constant would give 0, 1, 2.
  doc["CarsData"][0]["Tier"] = 7;
  doc["CarsData"][1]["Tier"] = 3;
  doc["CarsData"][2]["Tier"] = 9;
  doc["EngineUpgrades"] = fixture::EngineTiers({1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
  // The comma joins both assignments into one statement, so the loop body covers the number and
  // the name.
  for (auto& tier : doc["EngineUpgrades"]) tier["Tier"] = 42, tier["TierName"] = "old";
  auto data = fixture::Parse(doc);

  data->UpdateUpgradeTiersAndNames();

  for (int i = 0; i < 3; ++i) EXPECT_EQ(data->CarsData()[static_cast<size_t>(i)].Tier(), i);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(data->EngineUpgrades()[static_cast<size_t>(i)].Tier(), i);
    EXPECT_EQ(data->EngineUpgrades()[static_cast<size_t>(i)].TierName(), "Tier " + std::to_string(i));
  }
  // The steering tiers were authored without a name, so names are also filled in where none
  // existed.
  EXPECT_EQ(data->SteeringUpgrades()[5].TierName(), "Tier 5");
}

TEST_F(TablesTest, CarWithoutSavedKeysLoadsDefaultsAndKeepsAuthoredSuspensionAndSteering) {
  json doc = fixture::StandardTables();
  doc["CarsData"][2]["Current_Upgrade_Suspension"] = 4;  // authored above the car's minimum of 2
  doc["CarsData"][2]["Current_Upgrade_Steering"] = 3;
  auto data = fixture::Parse(doc);
  // Renumbering comes before loading because a car's number is part of its preference keys, as in
  // Car_2_Purchased.
  data->UpdateUpgradeTiersAndNames();
  CarData& car = data->CarsData()[2];

  car.UpdateCarData();

  EXPECT_FALSE(car.Purchased());
  EXPECT_FALSE(car.Unlocked());
  EXPECT_FALSE(car.Checked());
  // With no stored keys the engine tier drops to the car's minimum of 2, while suspension and
  // steering keep the authored 4 and 3 even though their minimum is also 2.
  EXPECT_EQ(car.Current_Upgrade_Engine(), 2);
  EXPECT_EQ(car.Current_Upgrade_Suspension(), 4);
  EXPECT_EQ(car.Current_Upgrade_Steering(), 3);
  EXPECT_FALSE(engine::Preferences::HasKey("Car_2_Purchased")) << "loading a car never writes";
}

// Loading takes the stored tier as it is, so 7 stays 7 on a car that ends at 5. Bringing a tier
// into the car's range is the manager's work, so code that reads the tables without a manager must
// expect values outside it.
TEST_F(TablesTest, CarLoadsItsOwnKeysUnclamped) {
  auto data = fixture::Parse(fixture::StandardTables());
  data->UpdateUpgradeTiersAndNames();
  MGPrefStore::SetInt("Car_2_Upgrade_Engine", 7);  // above the car's maximum of 5
  MGPrefStore::SetInt("Car_2_Purchased", 5);       // any non-zero integer is true
  MGPrefStore::SetBool("Car_2_Checked", true);
  // Guards against a mix-up of keys: the flag must show on car 1 and leave car 2 locked.
  MGPrefStore::SetBool("Car_1_Unlocked", true);  // another car's key

  data->UpdateCarValues();

  const CarData& car = data->CarsData()[2];
  EXPECT_EQ(car.Current_Upgrade_Engine(), 7);
  EXPECT_TRUE(car.Purchased());
  EXPECT_TRUE(car.Checked());
  EXPECT_FALSE(car.Unlocked());
  EXPECT_TRUE(data->CarsData()[1].Unlocked());
}

// One value is written to both fields of a pair. A tune area's copy therefore ends up with equal
// forward and sideways stiffness even where the table has different ones.
TEST_F(TablesTest, TorqueAndStiffnessSettersFillBothFields) {
  EngineUpgrade engine;
  engine.SetTorque(300);
  EXPECT_FLOAT_EQ(engine.MaxEngineTorque(), 300);
  EXPECT_FLOAT_EQ(engine.MaxEngineTorqueAtRPM(), 300);
  SuspensionUpgrade suspension;
  suspension.SetStiffness(0.4f);
  EXPECT_FLOAT_EQ(suspension.ForwardStiffness(), 0.4f);
  EXPECT_FLOAT_EQ(suspension.SidewaysStiffness(), 0.4f);
}

TEST_F(TablesTest, MalformedAssetIsAClearErrorNamingThePlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* expectedFragment;
  };
  // Each fragment names the place as a path of list name, record index and field. The broken text
  // is 15 characters long, so its error is at column 16, just past the end. The empty record
  // before the bad UnlockCost is accepted, which shows that fields may be left out. 4294967296 is
  // 2 to the power of 32 and would become 0 if it were cut to 32 bits.
  const Case cases[] = {
      {"not json", "{ \"CarsData\": [", "line 1, column 16: syntax error"},
      {"root not object", "[1, 2]", "/: expected UpgradeData (an object), found array"},
      {"list not array", R"({"EngineUpgrades": 3})", "/EngineUpgrades: expected list of EngineUpgrade"},
      {"record not object", R"({"CarsData": [1]})", "/CarsData/0: expected CarData (an object)"},
      {"wrong field type", R"({"CarsData": [{}, {"UnlockCost": "300"}]})",
       "/CarsData/1/UnlockCost: expected int, found string"},
      {"real where integer", R"({"LevelsCashData": [{"CashOnPickup": 1.5}]})",
       "/LevelsCashData/0/CashOnPickup: expected int"},
      {"integer too large", R"({"SteeringUpgrades": [{"UpgradeCost": 4294967296}]})",
       "/SteeringUpgrades/0/UpgradeCost: int out of range"},
      {"string where number", R"({"SuspensionUpgrades": [{"ForwardStiffness": "x"}]})",
       "/SuspensionUpgrades/0/ForwardStiffness: expected float"},
  };

  for (const Case& c : cases) {
    std::string error;
    // Parse reports through its return value and the error text, and the text must also carry the
    // source name passed in.
    EXPECT_FALSE(UpgradeData::Parse(c.text, "Tables.json", error)) << c.name;
    EXPECT_NE(error.find("Tables.json"), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.expectedFragment), std::string::npos) << c.name << ": " << error;
  }
}

// LoadFile has no error parameter, so the log is where the path and the reason appear, as a single
// error.
TEST_F(TablesTest, MissingFileIsALoggedErrorNotACrash) {
  engine::LogCapture log;
  EXPECT_FALSE(UpgradeData::LoadFile("/nonexistent/UpgradeData.json"));
  EXPECT_TRUE(log.ContainsFragment("/nonexistent/UpgradeData.json"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// A range can fail in two ways: its end lies past the last tier of the table, or its minimum lies
// above its maximum. Problems come in car order, and the exact count shows that the untouched
// ranges add none.
TEST_F(TablesTest, ValidateReportsCarRangesOutsideTheTables) {
  json doc = fixture::StandardTables();
  doc["CarsData"][1]["Max_Upgrade_Engine"] = 6;    // the engine table ends at 5
  doc["CarsData"][2]["Min_Upgrade_Steering"] = 5;  // above its maximum
  doc["CarsData"][2]["Max_Upgrade_Steering"] = 4;
  auto data = fixture::Parse(doc);
  data->UpdateUpgradeTiersAndNames();

  const auto problems = data->Validate();

  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("car 1 (Scout): engine tiers 1..6"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("car 2 (Ranger): steering tiers 5..4"), std::string::npos) << problems[1];
}

TEST_F(TablesTest, ShippedTablesLoadAndKeepTheAuthoredRules) {
  // Capturing starts before the load so that warnings raised while reading the asset are counted
  // too.
  engine::LogCapture log;
  auto data = UpgradeData::LoadDefault();
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->Validate().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
  ASSERT_GE(data->CarsData().size(), 2u);
  // Opening levels must rise strictly: progress to the next car divides by the gap between two
  // neighbours, and equal levels would make that gap 0.
  for (size_t i = 1; i < data->CarsData().size(); ++i)
    EXPECT_LT(data->CarsData()[i - 1].OpensOnLevel(), data->CarsData()[i].OpensOnLevel()) << "car " << i;
  EXPECT_GE(data->LevelsCashData().size(), 4u);
  EXPECT_GE(data->SteeringUpgrades().size(), 3u);
}
