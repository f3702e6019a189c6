// The shipped progression tables and the rewards the loader's upgrades manager pays with them.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/content/loader/loader_scene.h"
#include "game/flow/level_service.h"
#include "game/progression/car_data.h"
#include "game/progression/tier_upgrades.h"
#include "game/progression/upgrade_data.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/tutorial_data.h"
#include "game/screens/tutorial_manager.h"

namespace {

constexpr int kTiers = 25;
// The price ladder every tier table follows: the price on tier i moves a car from i to i + 1.
constexpr std::array<int, kTiers> kLadder{10,  20,  30,  40,  60,  70,  80,  90,  100, 110, 120, 130, 140,
                                          150, 160, 170, 370, 410, 450, 490, 530, 570, 610, 650, 690};

class ShippedEconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    data = UpgradeData::LoadDefault();
    ASSERT_TRUE(data);
  }
  void TearDown() override { engine::Runtime::Reset(); }

  std::optional<UpgradeData> data;
};

template <typename Tier>
std::vector<int> Prices(const std::vector<Tier>& tiers) {
  std::vector<int> out;
  out.reserve(tiers.size());
  for (const Tier& t : tiers) out.push_back(t.UpgradeCost());
  return out;
}

TEST_F(ShippedEconomyTest, EveryTierTableHasTwentyFiveTiersOnTheLadder) {
  const std::vector<int> ladder(kLadder.begin(), kLadder.end());
  EXPECT_EQ(Prices(data->EngineUpgrades()), ladder);
  EXPECT_EQ(Prices(data->SuspensionUpgrades()), ladder);
  EXPECT_EQ(Prices(data->SteeringUpgrades()), ladder);
}

// Each tier drives at least as well as the one below it, and tier 0 is a car a player can steer:
// grip near the road's own (1 = normal) and a steering gain that moves the wheels.
TEST_F(ShippedEconomyTest, TiersImproveAndTierZeroIsDrivable) {
  const auto& engineTiers = data->EngineUpgrades();
  const auto& suspension = data->SuspensionUpgrades();
  const auto& steering = data->SteeringUpgrades();
  ASSERT_EQ(suspension.size(), static_cast<size_t>(kTiers));
  ASSERT_EQ(steering.size(), static_cast<size_t>(kTiers));
  ASSERT_EQ(engineTiers.size(), static_cast<size_t>(kTiers));

  EXPECT_GE(suspension[0].ForwardStiffness(), 0.6f);
  EXPECT_GE(suspension[0].SidewaysStiffness(), 0.6f);
  EXPECT_LE(suspension[0].ForwardStiffness(), 1.2f);
  EXPECT_LE(suspension[0].SidewaysStiffness(), 1.2f);
  EXPECT_GE(steering[0].Steering(), 0.02f);
  EXPECT_GE(steering[0].MaxAngle(), 45.0f);
  for (int i = 1; i < kTiers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(engineTiers[i].MaxEngineTorque(), engineTiers[i - 1].MaxEngineTorque());
    EXPECT_GE(engineTiers[i].MaxSpeed(), engineTiers[i - 1].MaxSpeed());
    EXPECT_GE(suspension[i].ForwardStiffness(), suspension[i - 1].ForwardStiffness());
    EXPECT_GE(suspension[i].SidewaysStiffness(), suspension[i - 1].SidewaysStiffness());
    EXPECT_GE(steering[i].Steering(), steering[i - 1].Steering());
    EXPECT_GE(steering[i].MaxAngle(), steering[i - 1].MaxAngle());
  }
  EXPECT_GT(engineTiers.back().MaxEngineTorque(), 2.0f * engineTiers[0].MaxEngineTorque());
}

// Later cars open later, cost more and cover higher tiers, so each drives differently; the first
// one is free from the start.
TEST_F(ShippedEconomyTest, CarsOpenLaterCostMoreAndCoverHigherTiers) {
  const auto& cars = data->CarsData();
  ASSERT_EQ(cars.size(), 5u);
  EXPECT_EQ(cars[0].OpensOnLevel(), 0);
  EXPECT_EQ(cars[0].UnlockCost(), 0);
  EXPECT_EQ(cars[0].Min_Upgrade_Engine(), 0);
  for (size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(cars[i].Name());
    const CarData& c = cars[i];
    const std::array<std::pair<int, int>, 3> ranges{{{c.Min_Upgrade_Engine(), c.Max_Upgrade_Engine()},
                                                     {c.Min_Upgrade_Suspension(), c.Max_Upgrade_Suspension()},
                                                     {c.Min_Upgrade_Steering(), c.Max_Upgrade_Steering()}}};
    for (const auto& [lo, hi] : ranges) {
      EXPECT_GE(lo, 0);
      EXPECT_LT(lo, hi) << "a car with no tier to buy";
      EXPECT_LT(hi, kTiers);
    }
    if (i == 0) continue;
    const CarData& prev = cars[i - 1];
    EXPECT_GT(c.OpensOnLevel(), prev.OpensOnLevel());
    EXPECT_GT(c.UnlockCost(), prev.UnlockCost());
    EXPECT_GT(c.Min_Upgrade_Engine(), prev.Min_Upgrade_Engine());
    EXPECT_GT(c.Max_Upgrade_Engine(), prev.Max_Upgrade_Engine());
  }
  EXPECT_EQ(cars.back().Max_Upgrade_Engine(), kTiers - 1);
}

// Rewards rise level after level without a jump, also past the end of the cash table, and a coin
// always pays something.
TEST_F(ShippedEconomyTest, RewardsKeepRisingPastTheEndOfTheCashTable) {
  content::loader::BuildLoaderContent(false);
  engine::Runtime::Step(0.02f);
  UpgradesManager* manager = UpgradesManager::Instance.get();
  ASSERT_TRUE(manager);
  const int rows = static_cast<int>(data->LevelsCashData().size());
  int previous = manager->GetLevelFinishRewardInfo(1);
  for (int level = 2; level <= rows + 30; ++level) {
    SCOPED_TRACE(level);
    const int reward = manager->GetLevelFinishRewardInfo(level);
    EXPECT_GE(reward, previous);
    EXPECT_LE(reward - previous, 20);
    previous = reward;

    const int before = manager->Currency();
    ProgressionRequests::Target().AddReward(CashType::Pickup, level, false);
    EXPECT_GT(manager->Currency(), before) << "a coin paid nothing";
  }
}

// Every guided upgrade can be paid from the finish rewards of the levels before it, without a
// single coin: a guide the wallet cannot pay blocks the menu.
TEST_F(ShippedEconomyTest, EveryGuidedUpgradeIsPaidByTheEarlierLevelRewards) {
  auto tutorials = TutorialManager::LoadData();
  ASSERT_TRUE(tutorials);
  ASSERT_FALSE(tutorials->Tutorials().empty());
  const CarData& first = data->CarsData().at(0);
  const auto& cash = data->LevelsCashData();
  for (const TutorialHelper& t : tutorials->Tutorials()) {
    SCOPED_TRACE(t.LevelHelp);
    int earned = 0;
    for (int level = 1; level < t.LevelHelp; ++level) earned += cash.at(level).CashOnLevelFinish();
    int price = 0;
    for (int i = first.Min_Upgrade_Engine(); i < t.EngineUpgradeMax; ++i)
      price += data->EngineUpgrades()[i].UpgradeCost();
    for (int i = first.Min_Upgrade_Suspension(); i < t.SuspensionUpgradeMax; ++i)
      price += data->SuspensionUpgrades()[i].UpgradeCost();
    for (int i = first.Min_Upgrade_Steering(); i < t.SteeringUpgradeMax; ++i)
      price += data->SteeringUpgrades()[i].UpgradeCost();
    EXPECT_LE(price, earned);
  }
}

}  // namespace
