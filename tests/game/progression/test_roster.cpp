// The car roster: unlocking, looking at, purchasing, selecting and stepping through cars.
#include "progression_fixture.h"

using engine::LogCapture;

class RosterTest : public ProgressionTest {
 protected:
  // Sets ownership only. Tiers stay unwritten, so an owned car loads its minimum tiers unless the
  // test stores others. Call it before CreateManager, which reads these keys.
  static void Own(int car) {
    Store("Car_" + std::to_string(car) + "_Unlocked", 1);
    Store("Car_" + std::to_string(car) + "_Purchased", 1);
  }
};

// Nothing is stored beforehand, so car 0 being unlocked and purchased, and car 1 being next, come
// from the manager's own first run.
TEST_F(RosterTest, FreshInstallStartsWithCarZeroAndCarOneNext) {
  auto* m = CreateManager();
  CarData* car0 = m->GetCarInfo(0);
  EXPECT_TRUE(car0->Unlocked());
  EXPECT_TRUE(car0->Purchased());
  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_EQ(m->GetNextCarInfo(), m->GetCarInfo(1));
  EXPECT_FALSE(m->IsLastCarUnlocked());
  EXPECT_FALSE(m->CheckNewUnlockNotPurchaseCars());
  const auto all = m->GetAllCarsInfo();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[3], m->GetCarInfo(3)) << "the records themselves, not copies";
}

// Progress is measured from the previous car's opening level to the next one's: level 7 gives (7 -
// 5) / (10 - 5) = 0.4, and level 3 gives -0.4. Level 0 is a case of its own and gives 0, where the
// formula would give -1.
TEST_F(RosterTest, ProgressTowardsTheNextCarIsUnclamped) {
  Store("Upgrades_FirstRunDone", 1);
  Store("Next_Car_To_Unlock", 2);  // car 1 opens on 5, car 2 on 10
  auto* m = CreateManager();
  struct Case {
    int level;
    float progress;
  };
  for (const Case c : {Case{7, 0.4f}, Case{12, 1.4f}, Case{5, 0.0f}, Case{3, -0.4f}, Case{0, 0.0f}})
    EXPECT_FLOAT_EQ(m->GetPercentProgressToNextUnlock(c.level), c.progress) << c.level;
}

TEST_F(RosterTest, PastTheLastCarProgressAndNextCarLogAndStaySafe) {
  Store("Upgrades_FirstRunDone", 1);
  // The roster has indexes 0 to 4, so 5 means that no car is left to unlock. The next car then
  // falls back to the last one, and progress returns a value no real level gives.
  Store("Next_Car_To_Unlock", 5);
  auto* m = CreateManager();
  LogCapture log;
  EXPECT_TRUE(m->IsLastCarUnlocked());
  EXPECT_FLOAT_EQ(m->GetPercentProgressToNextUnlock(30), -99999.0f);
  EXPECT_EQ(m->GetNextCarInfo(), m->GetCarInfo(4));
  EXPECT_EQ(log.Count("YOU'RE GETTING AN ERROR RIGHT ABOUT NOW"), 2);
}

TEST_F(RosterTest, UnlockNeedsTheCarsLevel) {
  struct Case {
    int levelNumber;
    bool unlocks;
  };
  // SetUp ran only once, so each round resets the runtime and the store itself; otherwise the
  // first round's manager and keys would leak into the second.
  for (const Case c : {Case{4, false}, Case{5, true}}) {
    SCOPED_TRACE(c.levelNumber);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    Store("levelNumber", c.levelNumber);
    auto* m = CreateManager();
    Store("Currency", 77);  // written behind the manager's back: the unlock's reload picks it up

    ProgressionRequests::Target().UnlockCar(1);

    EXPECT_EQ(m->GetCarInfo(1)->Unlocked(), c.unlocks);
    // The refused round expects 1, not the absent value, because creating the manager has already
    // written the next car.
    EXPECT_EQ(Stored("Next_Car_To_Unlock"), c.unlocks ? 2 : 1);
    EXPECT_EQ(m->Currency(), 77) << "reloads either way";
  }
}

TEST_F(RosterTest, UnlockWithoutAStoredLevelNumberUsesLevelOne) {
  nlohmann::json doc = fixture::StandardTables();
  // With car 1 opening on level 1, a missing level number read as 0 would leave it locked, so the
  // unlock proves the default.
  doc["CarsData"][1]["OpensOnLevel"] = 1;
  auto* m = CreateManager(fixture::Parse(doc));
  ProgressionRequests::Target().UnlockCar(1);
  EXPECT_TRUE(m->GetCarInfo(1)->Unlocked());
}

TEST_F(RosterTest, PurchaseSpendsThePriceAndAlwaysPlaysTheSound) {
  struct Case {
    int wallet;
    bool purchased;
    int walletAfter;
  };
  // The wallets sit on both sides of the price of 300: an exact match is enough and leaves 0, one
  // coin less is refused and costs nothing.
  for (const Case c : {Case{300, true, 0}, Case{299, false, 299}, Case{450, true, 150}}) {
    SCOPED_TRACE(c.wallet);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    Store("Currency", c.wallet);
    Store("Car_1_Unlocked", 1);  // car 1 costs 300
    auto* m = CreateManager();

    ProgressionRequests::Target().PurchaseCar(1);

    EXPECT_EQ(m->GetCarInfo(1)->Purchased(), c.purchased);
    // Reading an absent key as 0 accepts a refusal whether it leaves the flag unwritten or stores
    // 0.
    EXPECT_EQ(Stored("Car_1_Purchased", 0), c.purchased ? 1 : 0);
    EXPECT_EQ(m->Currency(), c.walletAfter);
    EXPECT_EQ(Stored("Currency", c.wallet), c.walletAfter);
    EXPECT_EQ(m->sounds, std::vector<AudioType>{AudioType::PurchasedCar});
    EXPECT_EQ(m->CurrentCar(), 0) << "purchasing does not select";
  }
}

TEST_F(RosterTest, LockedCarCannotBePurchased) {
  // Far more than the 600 that car 2 costs, so only the missing unlock can stop the purchase.
  Store("Currency", 5000);
  auto* m = CreateManager();
  ProgressionRequests::Target().PurchaseCar(2);
  EXPECT_FALSE(m->GetCarInfo(2)->Purchased());
  EXPECT_EQ(m->Currency(), 5000);
  EXPECT_EQ(m->sounds, std::vector<AudioType>{AudioType::PurchasedCar});
}

// The engine tier comes from the stored key, while suspension has no key and falls back to the
// car's minimum of 2. The report carries the car's number, which is its index plus one.
TEST_F(RosterTest, SelectingAnOwnedCarLoadsItsTiersAndAnnounces) {
  Own(3);
  Store("Car_3_Upgrade_Engine", 4);
  auto* m = CreateManager();

  ProgressionRequests::Target().SelectCar(3);

  EXPECT_EQ(m->CurrentCar(), 3);
  EXPECT_EQ(Stored("Current_Car"), 3);
  EXPECT_EQ(m->Upgrade_Engine(), 4);
  EXPECT_EQ(m->Upgrade_Suspension(), 2);
  EXPECT_EQ(carSelectedCount, 1);
  EXPECT_EQ(m->sounds, std::vector<AudioType>{AudioType::SwapCar});
  EXPECT_EQ(m->carReports, std::vector<int>{4});
  // One entry in total: creating the manager announces nothing, so this one belongs to the
  // selection.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].engine, &m->upgradeData().EngineUpgrades()[4]);
}

// A refusal changes neither the current car nor its stored index, yet the sound, the event, the
// report and the announcement go out as they do for a success. Listeners must therefore read the
// current car instead of assuming the requested one.
TEST_F(RosterTest, RefusedSelectionKeepsTheCarAndStillAnnounces) {
  Store("Car_2_Unlocked", 1);  // unlocked, not purchased
  auto* m = CreateManager();

  ProgressionRequests::Target().SelectCar(2);

  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_EQ(Stored("Current_Car"), 0);
  EXPECT_EQ(carSelectedCount, 1);
  EXPECT_EQ(m->sounds, std::vector<AudioType>{AudioType::SwapCar});
  EXPECT_EQ(m->carReports, std::vector<int>{3}) << "the requested car's number";
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].engine, &m->upgradeData().EngineUpgrades()[0]);
}

TEST_F(RosterTest, SelectionOfACarOutsideTheRosterIsRefused) {
  // The ownership flags exist in the store, so it has to be the roster's size, not missing
  // ownership, that refuses car 9.
  Own(9);
  auto* m = CreateManager();
  LogCapture log;
  m->SelectCar(9);
  EXPECT_EQ(m->CurrentCar(), 0);
  EXPECT_TRUE(log.ContainsFragment("car 9 is not in the roster of 5 cars"));
}

// Stepping ignores locks and purchases, so it reaches cars the player does not own, and it stores
// the result. From car 0, -1 wraps to 4; from 4, +1 wraps to 0; from 0, 12 steps end on 12 mod 5 =
// 2. Each step raises the event and one announcement but plays no sound and sends no report.
TEST_F(RosterTest, SteppingWrapsAroundTheRosterWithoutChecks) {
  auto* m = CreateManager();
  ProgressionRequests::Target().StepCar(-1);
  EXPECT_EQ(m->CurrentCar(), 4);
  EXPECT_EQ(Stored("Current_Car"), 4);
  EXPECT_EQ(m->Upgrade_Engine(), 3) << "car 4's own tiers";
  ProgressionRequests::Target().StepCar(1);
  EXPECT_EQ(m->CurrentCar(), 0);
  ProgressionRequests::Target().StepCar(12);
  EXPECT_EQ(m->CurrentCar(), 2);
  EXPECT_EQ(carSelectedCount, 3);
  EXPECT_EQ(announced.size(), 3u);
  EXPECT_TRUE(m->sounds.empty());
  EXPECT_TRUE(m->carReports.empty());
}

// The badge needs a car that is unlocked, not purchased and not yet looked at. Level 6 is enough
// for car 1, and marking it seen clears the badge although it stays unpurchased.
TEST_F(RosterTest, NewCarBadgeClearsOnceTheCarIsLookedAt) {
  Store("levelNumber", 6);
  auto* m = CreateManager();
  ProgressionRequests::Target().MarkCarSeen(2);  // locked: never marked
  EXPECT_EQ(Stored("Car_2_Checked", 0), 0);

  ProgressionRequests::Target().UnlockCar(1);
  EXPECT_TRUE(m->CheckNewUnlockNotPurchaseCars());
  ProgressionRequests::Target().MarkCarSeen(1);
  EXPECT_FALSE(m->CheckNewUnlockNotPurchaseCars());
  EXPECT_TRUE(m->GetCarInfo(1)->Checked());
  EXPECT_FALSE(m->GetCarInfo(1)->Purchased());
}

// The order matters: a purchase needs the unlock, and a selection needs the purchase. The wallet
// holds exactly car 1's price of 300, so it ends at 0, and the engine tier is that car's minimum
// of 1.
TEST_F(RosterTest, WinScreenHandOverOfANewCar) {
  Store("levelNumber", 5);
  Store("Currency", 300);
  auto* m = CreateManager();
  ProgressionRequests::Target().UnlockCar(1);
  ProgressionRequests::Target().MarkCarSeen(1);
  ProgressionRequests::Target().PurchaseCar(1);
  ProgressionRequests::Target().SelectCar(1);
  EXPECT_EQ(m->CurrentCar(), 1);
  EXPECT_EQ(m->Upgrade_Engine(), 1);
  EXPECT_EQ(m->Currency(), 0);
  EXPECT_EQ(m->GetNextCarInfo(), m->GetCarInfo(2));
}

// Each of the four calls logs one error, including the plain lookup that returns null. Index 5 is
// the first one past the end. Unlike the purchase of a locked car, a purchase outside the roster
// returns before the sound.
TEST_F(RosterTest, CarIndexesOutsideTheRosterAreLoggedErrors) {
  auto* m = CreateManager();
  LogCapture log;
  ProgressionRequests::Target().UnlockCar(7);
  ProgressionRequests::Target().MarkCarSeen(-1);
  ProgressionRequests::Target().PurchaseCar(5);
  EXPECT_EQ(m->GetCarInfo(5), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_TRUE(m->sounds.empty());
}
