// The upgrades manager: creation, the load, the reset, the wallet and buying tiers.
#include <limits>
#include <set>

#include "progression_fixture.h"

using engine::LogCapture;
using engine::LogLevel;

// Drives the upgrades manager as the game would: values go into the preference store,
// CreateManager builds a manager that loads them, and requests go through
// ProgressionRequests::Target(). The results are read back from the manager's getters, the stored
// keys, the captured log and the announcements, which have to agree. Order matters, since a key
// stored after creation, such as the reset flag, waits for Reload. Tests that loop over whole
// cases rebuild the runtime and store themselves, because the fixture's set-up runs once per test.
class UpgradesManagerTest : public ProgressionTest {};

TEST_F(UpgradesManagerTest, FreshInstallOwnsCarZeroAtItsMinimumTiers) {
  auto* m = CreateManager();
  EXPECT_EQ(Stored("Upgrades_FirstRunDone"), 1);
  EXPECT_EQ(Stored("Car_0_Purchased"), 1);
  EXPECT_EQ(Stored("Car_0_Unlocked"), 1);
  EXPECT_EQ(Stored("Current_Car"), 0);
  EXPECT_EQ(Stored("Next_Car_To_Unlock"), 1);
  EXPECT_FALSE(engine::Preferences::HasKey("Currency")) << "the load writes nothing but the first-run keys";
  EXPECT_EQ(m->Currency(), 0);
  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_EQ(m->Upgrade_Engine(), 0);
  EXPECT_EQ(m->Upgrade_Suspension(), 0);
  EXPECT_EQ(m->Upgrade_Steering(), 0);
  EXPECT_TRUE(announced.empty()) << "creation announces nothing";
  EXPECT_EQ(UpgradesManager::Instance.get(), m);
}

// Cars 1 and 2 are owned and one tier is raised so that the reset has something to undo. Checked
// is the exception and survives in both the store and the car record.
TEST_F(UpgradesManagerTest, ResetRestoresTheFreshStateButKeepsCheckedFlags) {
  Store("Upgrades_FirstRunDone", 1);
  Store("Currency", 900);
  Store("Current_Car", 2);
  Store("Next_Car_To_Unlock", 3);
  for (int car : {1, 2}) {
    Store("Car_" + std::to_string(car) + "_Unlocked", 1);
    Store("Car_" + std::to_string(car) + "_Purchased", 1);
    Store("Car_" + std::to_string(car) + "_Checked", 1);
  }
  Store("Car_2_Upgrade_Engine", 5);
  auto* m = CreateManager();
  ASSERT_EQ(m->CurrentCar(), 2);
  ASSERT_EQ(m->Upgrade_Engine(), 5);

  // The reset is a stored flag that the load acts on. The same load puts it back to 0; left at 1,
  // it would wipe the progress again next time.
  Store("ResetUpgradeData", 1);
  ProgressionRequests::Target().Reload();

  EXPECT_EQ(m->Currency(), 0);
  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_EQ(m->Upgrade_Engine(), 0);
  EXPECT_EQ(Stored("ResetUpgradeData"), 0);
  EXPECT_EQ(Stored("Upgrades_FirstRunDone"), 1);
  EXPECT_EQ(Stored("Next_Car_To_Unlock"), 1);
  EXPECT_EQ(Stored("Car_0_Purchased"), 1);
  EXPECT_EQ(Stored("Car_2_Purchased"), 0);
  EXPECT_EQ(Stored("Car_2_Unlocked"), 0);
  EXPECT_EQ(Stored("Car_2_Upgrade_Engine"), 2) << "back to the car's minimum";
  // This test stored nothing for car 4, so the 3 shows that the reset writes minimum tiers for
  // untouched cars too.
  EXPECT_EQ(Stored("Car_4_Upgrade_Steering"), 3);
  EXPECT_EQ(Stored("Car_1_Checked"), 1);
  EXPECT_TRUE(m->GetCarInfo(2)->Checked());
  EXPECT_FALSE(m->GetCarInfo(2)->Unlocked());
}

// Checks both sides of the price boundary: tier 1 costs 60, so 59 is refused and exactly 60 is
// accepted, leaving 0.
TEST_F(UpgradesManagerTest, UpgradeNeedsTheWholePrice) {
  struct Case {
    int wallet;
    bool bought;
  };
  for (const Case c : {Case{59, false}, Case{60, true}}) {
    SCOPED_TRACE(c.wallet);
    // Without a fresh runtime, the first case's manager would remain the instance and the next one
    // would destroy itself.
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    announced.clear();
    Store("Currency", c.wallet);
    auto* m = CreateManager();
    ASSERT_EQ(m->GetUpgradeCost(UpgradeType::Engine), 60);
    EXPECT_EQ(m->IsUpgradeable(UpgradeType::Engine), c.bought);
    LogCapture log;

    ProgressionRequests::Target().BuyTier(UpgradeType::Engine);

    if (c.bought) {
      EXPECT_EQ(m->Currency(), 0);
      EXPECT_EQ(m->Upgrade_Engine(), 1);
      EXPECT_EQ(Stored("Currency"), 0);
      EXPECT_EQ(Stored("Car_0_Upgrade_Engine"), 1);
      EXPECT_TRUE(log.Contains("Engine Upgraded!"));
      EXPECT_TRUE(log.Contains("Currency: 0"));
      EXPECT_TRUE(log.Contains("Upgrade_Engine: 1"));
      EXPECT_EQ(m->sounds, std::vector<AudioType>{AudioType::UpgradeCar});
      ASSERT_EQ(m->upgradeReports.size(), 1u);
      EXPECT_EQ(m->upgradeReports[0], std::make_pair(UpgradeType::Engine, 1));
      ASSERT_EQ(announced.size(), 1u);
      // Compares addresses, not contents: the announcement has to point at row 1 of the manager's
      // own table.
      EXPECT_EQ(announced[0].engine, &m->upgradeData().EngineUpgrades()[1]);
    } else {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "ERROR: Insufficient currency for upgrade!"));
      EXPECT_EQ(m->Currency(), 59);
      EXPECT_EQ(m->Upgrade_Engine(), 0);
      EXPECT_EQ(Stored("Currency"), 59);
      // A refusal writes nothing, so the tier key must not appear even with its old value 0.
      EXPECT_FALSE(engine::Preferences::HasKey("Car_0_Upgrade_Engine"));
      EXPECT_TRUE(m->sounds.empty());
      EXPECT_TRUE(m->upgradeReports.empty());
      EXPECT_TRUE(announced.empty());
    }
  }
}

// Each type has its own key and warning. The large wallet keeps the price from being the reason
// for the refusal.
TEST_F(UpgradesManagerTest, UpgradeAtTheCarsMaximumIsRefused) {
  struct Case {
    UpgradeType type;
    const char* key;
    const char* message;
  };
  const Case cases[] = {
      {UpgradeType::Engine, "Car_0_Upgrade_Engine", "ERROR: Engine upgraded to MAX!"},
      {UpgradeType::Suspension, "Car_0_Upgrade_Suspension", "ERROR: Suspension upgraded to MAX!"},
      {UpgradeType::Steering, "Car_0_Upgrade_Steering", "ERROR: Steering upgraded to MAX!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    Store("Currency", 10000);
    Store(c.key, 5);  // car 0's maximum
    auto* m = CreateManager();
    LogCapture log;
    EXPECT_TRUE(m->IsMaxTier(c.type));
    EXPECT_FALSE(m->IsUpgradeable(c.type));

    ProgressionRequests::Target().BuyTier(c.type);

    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.message));
    EXPECT_EQ(m->Currency(), 10000);
    EXPECT_EQ(Stored(c.key), 5);
    EXPECT_TRUE(m->sounds.empty());
  }
}

// Lowering tier 0 is clamped, not refused, so the write, the log lines and one announcement still
// happen. A caller that wants to avoid them has to ask IsDowngradeable first.
TEST_F(UpgradesManagerTest, DowngradeAtZeroStaysAtZeroButStillWritesAndAnnounces) {
  auto* m = CreateManager();
  LogCapture log;

  ProgressionRequests::Target().LowerTier(UpgradeType::Suspension);

  EXPECT_EQ(m->Upgrade_Suspension(), 0);
  EXPECT_EQ(Stored("Car_0_Upgrade_Suspension"), 0);
  EXPECT_TRUE(log.Contains("Suspension downgraded to: 0"));
  EXPECT_TRUE(log.Contains("Upgrade_Suspension: 0"));
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_FALSE(m->IsDowngradeable(UpgradeType::Suspension));
}

TEST_F(UpgradesManagerTest, DowngradeLowersOneTierWithoutRefund) {
  Store("Car_0_Upgrade_Steering", 3);
  Store("Currency", 5);
  auto* m = CreateManager();
  ASSERT_TRUE(m->IsDowngradeable(UpgradeType::Steering));
  ProgressionRequests::Target().LowerTier(UpgradeType::Steering);
  EXPECT_EQ(m->Upgrade_Steering(), 2);
  EXPECT_EQ(Stored("Car_0_Upgrade_Steering"), 2);
  EXPECT_EQ(m->Currency(), 5);
}

// Past the table a finish pays base plus increment times level: 100 + 10 * 7 = 170, tripled 510. A
// coin there is worth a quarter of the untripled reward, and exact halves go to the even
// neighbour, which is why 42.5 drops to 42 while 47.5 rises to 48.
TEST_F(UpgradesManagerTest, EarnedMoney) {
  // Table rows 0..2; base 100, increment 10, coin fraction 0.25 past the table.
  struct Case {
    const char* name;
    CashType type;
    int level;
    bool triple;
    int expectedGain;
  };
  const Case cases[] = {
      {"finish in the table", CashType::LevelFinish, 2, false, 60},
      {"finish in the table, triple", CashType::LevelFinish, 2, true, 180},
      {"finish past the table", CashType::LevelFinish, 7, false, 170},
      {"finish past the table, triple", CashType::LevelFinish, 7, true, 510},
      {"coin past the table", CashType::Pickup, 7, false, 42},                // 170 * 0.25 = 42.5 -> 42
      {"coin past the table ignores triple", CashType::Pickup, 9, true, 48},  // 190 * 0.25 = 47.5 -> 48
      {"coin in the table without bonus", CashType::Pickup, 2, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    Store("Currency", 1000);
    auto* m = CreateManager();
    // The preview takes just a level, so it is compared for plain finishes; it must promise what
    // AddReward then pays.
    if (c.type == CashType::LevelFinish && !c.triple) {
      EXPECT_EQ(m->GetLevelFinishRewardInfo(c.level), c.expectedGain);
    }

    LogCapture log;
    ProgressionRequests::Target().AddReward(c.type, c.level, c.triple);

    EXPECT_EQ(m->Currency(), 1000 + c.expectedGain);
    EXPECT_EQ(Stored("Currency"), 1000 + c.expectedGain);
    EXPECT_TRUE(announced.empty());
    // Coins and rewards arrive all the time: they log nothing.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
  }
}

// The bonus is 1, 2 or 3, as the upper bound 4 is excluded. If the three are equally likely, 200
// draws leave one out with a chance of about (2/3)^200 each, so the whole set can be compared.
TEST_F(UpgradesManagerTest, CoinInTheTableDrawsItsBonusFromTheHalfOpenRange) {
  auto* m = CreateManager();  // row 1: 5 + [1, 4)
  std::set<int> gains;
  for (int i = 0; i < 200; ++i) {
    const int before = m->Currency();
    ProgressionRequests::Target().AddReward(CashType::Pickup, 1, false);
    gains.insert(m->Currency() - before);
  }
  EXPECT_EQ(gains, (std::set<int>{6, 7, 8}));
}

TEST_F(UpgradesManagerTest, RawCreditFromTheDeveloperPanelLogsTheState) {
  auto* m = CreateManager();
  LogCapture log;
  ProgressionRequests::Target().AddCoins(250);
  EXPECT_EQ(m->Currency(), 250);
  EXPECT_EQ(Stored("Currency"), 250);
  const std::vector<std::string> expected = {"Currency: 250", "Upgrade_Engine: 0", "Upgrade_Suspension: 0",
                                             "Upgrade_Steering: 0"};
  // Stops the test on a wrong count, because the loop below indexes four entries.
  ASSERT_EQ(log.entries().size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(log.entries()[i].message, expected[i]);
}

// The wallet has room for 5 more and 100 are added. Plain int addition would overflow, which is
// undefined behaviour, so the sum has to stop at the largest int.
TEST_F(UpgradesManagerTest, WalletNearTheIntegerLimitDoesNotOverflow) {
  Store("Currency", std::numeric_limits<int>::max() - 5);
  auto* m = CreateManager();
  ProgressionRequests::Target().AddCoins(100);
  EXPECT_EQ(m->Currency(), std::numeric_limits<int>::max());
}

TEST_F(UpgradesManagerTest, TiersAreStoredPerCar) {
  for (int car : {2}) {
    Store("Car_" + std::to_string(car) + "_Unlocked", 1);
    Store("Car_" + std::to_string(car) + "_Purchased", 1);
  }
  Store("Currency", 1000);
  Store("Car_0_Upgrade_Engine", 1);
  auto* m = CreateManager();
  m->SelectCar(2);
  ASSERT_EQ(m->CurrentCar(), 2);
  // Car 2 has no stored tier and starts from its minimum of 2, so the purchase below stores 3.
  ASSERT_EQ(m->Upgrade_Engine(), 2);

  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  EXPECT_EQ(Stored("Car_2_Upgrade_Engine"), 3);
  EXPECT_EQ(Stored("Car_0_Upgrade_Engine"), 1);

  m->SelectCar(0);
  EXPECT_EQ(m->Upgrade_Engine(), 1);
  EXPECT_EQ(m->GetCurrentEngineUpgradeData(), &m->upgradeData().EngineUpgrades()[1]);
}

// A stored car the player does not own falls back to one they do (car 0 here); stored tiers are
// kept inside the selected car's range.
TEST_F(UpgradesManagerTest, StoredIndexesOutsideTheirTablesFallBackWithAWarning) {
  Store("Upgrades_FirstRunDone", 1);
  Store("Car_0_Purchased", 1);
  Store("Current_Car", 99);
  // A tier moves to the nearest end of the car's range 0..5: 42 becomes 5 and -3 becomes 0.
  Store("Car_0_Upgrade_Engine", 42);
  Store("Car_0_Upgrade_Suspension", -3);
  Store("Next_Car_To_Unlock", -2);
  LogCapture log;
  auto* m = CreateManager();

  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_EQ(m->Upgrade_Engine(), 5);
  EXPECT_EQ(m->Upgrade_Suspension(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored car 99 is not a car the player owns; using car 0"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored engine tier 42 is outside the car's tiers 0..5; using 5"));
  EXPECT_EQ(m->GetCarInfo(0)->Current_Upgrade_Engine(), 42) << "the car record mirrors the store as it is";

  // Every operation that indexes a table stays inside it.
  m->UpdateCurrentUpgradeState();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].engine, &m->upgradeData().EngineUpgrades()[5]);
  EXPECT_EQ(m->GetNextCarInfo(), m->GetCarInfo(0));
  EXPECT_FALSE(m->IsUpgradeable(UpgradeType::Engine));
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  EXPECT_EQ(m->GetPercentProgressToNextUnlock(3), 3.0f / 5.0f);
}

// The car claims a maximum of 9 while the engine table ends at row 5. The lower limit decides, so
// tier 5 already counts as the maximum.
TEST_F(UpgradesManagerTest, CarMaximumPastItsTableNeverClimbsOutOfTheTable) {
  nlohmann::json doc = fixture::StandardTables();
  doc["CarsData"][0]["Max_Upgrade_Engine"] = 9;
  Store("Currency", 100000);
  Store("Car_0_Upgrade_Engine", 5);
  auto* m = CreateManager(fixture::Parse(doc));
  EXPECT_TRUE(m->IsMaxTier(UpgradeType::Engine));
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  EXPECT_EQ(m->Upgrade_Engine(), 5);
}

// A disabled manager gives up its place as the target. Target() can still be called, but the
// requests are dropped, not queued: the single announcement at the end shows that the earlier one
// is not replayed.
TEST_F(UpgradesManagerTest, ServesRequestsOnlyWhileEnabled) {
  auto* m = CreateManager();
  EXPECT_EQ(&ProgressionRequests::Target(), static_cast<ProgressionRequests*>(m));

  m->SetEnabled(false);
  EXPECT_NE(&ProgressionRequests::Target(), static_cast<ProgressionRequests*>(m));
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  ProgressionRequests::Target().AddCoins(10);
  ProgressionRequests::Target().AnnounceCurrentTiers();
  EXPECT_EQ(m->Currency(), 0);
  EXPECT_EQ(Stored("Currency", 0), 0);
  EXPECT_TRUE(announced.empty());

  m->SetEnabled(true);
  ProgressionRequests::Target().AnnounceCurrentTiers();
  EXPECT_EQ(announced.size(), 1u);
}

// The second object exists until the frame ends, so the count is checked after a Step. The coins
// then show that its departure did not take the request target away from the first.
TEST_F(UpgradesManagerTest, SecondManagerDestroysItselfAndTheFirstStays) {
  auto* first = CreateManager();
  auto* second = CreateManager();
  EXPECT_EQ(UpgradesManager::Instance.get(), first);
  engine::Runtime::Step(1.0f / 60.0f);
  EXPECT_EQ(engine::Object::FindAll<UpgradesManager>().size(), 1u);
  EXPECT_EQ(engine::Object::FindFirst<UpgradesManager>(), first);
  (void)second;  // destroyed at the end of the frame
  ProgressionRequests::Target().AddCoins(5);
  EXPECT_EQ(first->Currency(), 5) << "only the survivor is served";
}

// The manager looks at the switch while frames run, then lowers it and writes the keys. The car
// records in memory keep their old flags until a load copies them from the store.
TEST_F(UpgradesManagerTest, DeveloperSwitchUnlocksAndPurchasesEveryCarOnTheNextFrame) {
  auto* m = CreateManager();
  m->purchaseAllCars = true;
  engine::Runtime::Step(1.0f / 60.0f);
  engine::Runtime::Step(1.0f / 60.0f);
  EXPECT_FALSE(m->purchaseAllCars);
  for (int car = 0; car < 5; ++car) {
    EXPECT_EQ(Stored("Car_" + std::to_string(car) + "_Unlocked"), 1) << car;
    EXPECT_EQ(Stored("Car_" + std::to_string(car) + "_Purchased"), 1) << car;
  }
  EXPECT_FALSE(m->GetCarInfo(3)->Purchased()) << "the flags arrive with the next load";
  ProgressionRequests::Target().Reload();
  EXPECT_TRUE(m->GetCarInfo(3)->Purchased());
}

// With empty tables no index is valid, so lookups return null and requests must end before they
// touch a row. BuyTier, LowerTier, StepCar and SelectCar are exercised here mainly to show that
// they do not crash.
TEST_F(UpgradesManagerTest, ManagerWithoutTablesLogsAndKeepsWorking) {
  LogCapture log;
  RecordingManager* m = nullptr;
  {
    // Creation hooks wait until the batch closes. The inner braces close it here, with no tables
    // handed over, so the error is logged before it is checked.
    engine::ConstructionBatch batch;
    m = engine::SceneObject::Create("Upgrades")->Add<RecordingManager>();
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UpgradesManager has no progression tables; using empty ones"));
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  ProgressionRequests::Target().LowerTier(UpgradeType::Engine);
  ProgressionRequests::Target().StepCar(1);
  m->SelectCar(3);
  EXPECT_EQ(m->GetCarInfo(0), nullptr);
  EXPECT_EQ(m->GetNextCarInfo(), nullptr);
  EXPECT_EQ(m->GetCurrentEngineUpgradeData(), nullptr);
  EXPECT_TRUE(announced.empty());
}
