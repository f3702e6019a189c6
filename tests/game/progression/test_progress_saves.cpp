// One player action, one save: a tier or a car bought reaches the store in a single commit with
// the coins it cost, and stored values that point at nothing the player owns fall back to
// something they do own.
#include "engine/prefs/prefs_transaction.h"
#include "progression_fixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPrefsBackend;
using engine::PrefValue;

class ProgressSavesTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    auto backend = std::make_unique<MemoryPrefsBackend>();
    store = backend.get();
    engine::Preferences::UseBackend(std::move(backend));
  }
  int Committed(const std::string& key) const {
    auto it = store->committed().find(key);
    const int* v = it == store->committed().end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : -1000;
  }
  MemoryPrefsBackend* store = nullptr;
};

struct PurchaseCase {
  const char* name;
  std::function<void()> buy;
  std::vector<std::pair<const char*, int>> committed;  // what the one commit holds afterwards
};

class PurchaseCommitTest : public ProgressSavesTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseCommitTest, CoinsAndWhatTheyBoughtAreOneCommit) {
  Store("Currency", 1000);
  Store("Car_1_Unlocked", 1);
  CreateManager();
  const int before = store->commitCount();
  GetParam().buy();
  EXPECT_EQ(store->commitCount(), before + 1);
  for (const auto& [key, value] : GetParam().committed) EXPECT_EQ(Committed(key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Purchases, PurchaseCommitTest,
    ::testing::Values(PurchaseCase{"upgrade",
                                   [] { ProgressionRequests::Target().BuyTier(UpgradeType::Engine); },
                                   {{"Currency", 940}, {"Car_0_Upgrade_Engine", 1}}},
                      PurchaseCase{"shop_car",
                                   [] { ProgressionRequests::Target().PurchaseCar(1); },
                                   {{"Currency", 700}, {"Car_1_Purchased", 1}}},
                      // The win screen's "use it": checked, bought and driven, all at once.
                      PurchaseCase{
                          "won_car",
                          [] {
                            engine::PrefsTransaction useIt;
                            ProgressionRequests::Target().MarkCarSeen(1);
                            ProgressionRequests::Target().PurchaseCar(1);
                            ProgressionRequests::Target().SelectCar(1);
                          },
                          {{"Currency", 700}, {"Car_1_Purchased", 1}, {"Car_1_Checked", 1}, {"Current_Car", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Analytics of a purchase go out once the purchase is saved, never for one that was not.
TEST_F(ProgressSavesTest, TheUpgradeIsReportedAfterItsCommit) {
  Store("Currency", 1000);
  auto* m = CreateManager();
  int commitsWhenReported = -1;
  m->onReport = [&] { commitsWhenReported = store->commitCount(); };
  const int before = store->commitCount();
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  EXPECT_EQ(commitsWhenReported, before + 1);
}

// Wallets and labels learn of every balance change from the wallet itself: once per earning or
// spending, after the save that keeps it, carrying the stored balance; a refused purchase and a
// request that moves no coins stay silent.
TEST_F(ProgressSavesTest, CurrencyChangedFollowsEveryEarningAndSpendingOnce) {
  struct Case {
    const char* name;
    int wallet;
    std::function<void()> act;
    std::vector<int> heard;
  };
  const Case cases[] = {
      {"coin", 1000, [] { ProgressionRequests::Target().AddReward(CashType::Pickup, 7, false); }, {1042}},
      {"finish_tripled", 1000, [] { ProgressionRequests::Target().AddReward(CashType::LevelFinish, 7, true); }, {1510}},
      {"panel_coins", 1000, [] { ProgressionRequests::Target().AddCoins(250); }, {1250}},
      {"tier", 1000, [] { ProgressionRequests::Target().BuyTier(UpgradeType::Engine); }, {940}},
      {"car", 1000, [] { ProgressionRequests::Target().PurchaseCar(1); }, {700}},
      {"tier_refused", 10, [] { ProgressionRequests::Target().BuyTier(UpgradeType::Engine); }, {}},
      {"car_refused", 10, [] { ProgressionRequests::Target().PurchaseCar(1); }, {}},
      {"select_car", 1000, [] { ProgressionRequests::Target().SelectCar(0); }, {}},
      {"reload", 1000, [] { ProgressionRequests::Target().Reload(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Store("Currency", c.wallet);
    Store("Car_1_Unlocked", 1);
    auto* m = CreateManager();
    std::vector<int> heard;
    const auto id = UpgradesManager::CurrencyChanged.Add([&](int balance) {
      heard.push_back(balance);
      EXPECT_EQ(Committed("Currency"), balance) << "heard before its save";
    });
    c.act();
    UpgradesManager::CurrencyChanged.Remove(id);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(m->Currency(), c.heard.empty() ? c.wallet : c.heard.back());
  }
}

// A reset found on the next load empties the wallet; the labels hear it.
TEST_F(ProgressSavesTest, CurrencyChangedTellsOfAWalletAReloadFindsReset) {
  Store("Currency", 500);
  CreateManager();
  std::vector<int> heard;
  const auto id = UpgradesManager::CurrencyChanged.Add([&](int balance) { heard.push_back(balance); });
  Store("ResetUpgradeData", 1);
  ProgressionRequests::Target().Reload();
  UpgradesManager::CurrencyChanged.Remove(id);
  EXPECT_EQ(heard, std::vector<int>{0});
}

struct StoredCase {
  const char* name;
  std::vector<std::pair<const char*, int>> stored;
  int car;                 // the car the manager selects
  int engine, suspension;  // its levels
  const char* warning;
};

class StoredValuesTest : public ProgressSavesTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValuesTest, FallBackToWhatThePlayerOwns) {
  Store("Upgrades_FirstRunDone", 1);
  Store("Car_0_Purchased", 1);
  Store("Car_0_Unlocked", 1);
  for (const auto& [key, value] : GetParam().stored) Store(key, value);
  LogCapture log;
  auto* m = CreateManager();
  EXPECT_EQ(m->CurrentCar(), GetParam().car);
  EXPECT_EQ(m->Upgrade_Engine(), GetParam().engine);
  EXPECT_EQ(m->Upgrade_Suspension(), GetParam().suspension);
  if (*GetParam().warning) {
    EXPECT_TRUE(log.ContainsFragment(GetParam().warning)) << GetParam().name;
  }

  // Buying goes to the car the player drives, never to the one the store pointed at.
  Store("Currency", 100000);
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  for (int car = 0; car < 5; ++car) {
    if (car == GetParam().car) continue;
    const std::string key = "Car_" + std::to_string(car) + "_Upgrade_Engine";
    int expected = -1000;  // never written
    for (const auto& [stored, value] : GetParam().stored)
      if (key == stored) expected = value;
    EXPECT_EQ(Stored(key), expected) << "car " << car;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredValuesTest,
    ::testing::Values(
        StoredCase{"car_past_the_roster", {{"Current_Car", 99}}, 0, 0, 0, "Stored car 99 is not a car the player owns"},
        StoredCase{"negative_car", {{"Current_Car", -4}}, 0, 0, 0, "Stored car -4 is not a car the player owns"},
        StoredCase{"car_not_bought",
                   {{"Current_Car", 3}, {"Car_3_Unlocked", 1}},
                   0,
                   0,
                   0,
                   "Stored car 3 is not a car the player owns"},
        StoredCase{"owned_car", {{"Current_Car", 2}, {"Car_2_Purchased", 1}, {"Car_2_Upgrade_Engine", 4}}, 2, 4, 2, ""},
        StoredCase{"tier_above_the_car", {{"Car_0_Upgrade_Engine", 42}}, 0, 5, 0, "Stored engine tier 42"},
        StoredCase{"tier_below_the_car",
                   {{"Current_Car", 3}, {"Car_3_Purchased", 1}, {"Car_3_Upgrade_Suspension", -3}},
                   3,
                   2,
                   2,
                   "Stored suspension tier -3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
