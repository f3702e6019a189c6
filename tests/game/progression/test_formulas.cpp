// The formulas that fill the tables, used directly and through the manager's creation.
#include "engine/core/curve.h"
#include "game/progression/upgrade_formulas.h"
#include "progression_fixture.h"

using engine::Curve;
using engine::Vector2;
namespace uf = upgrade_formulas;

namespace {
// Identity curve: the output equals the progress put in, so expected values can be worked by hand
// as min + t * (max - min).
UpgradeCurve Straight() {
  return [](float t) { return t; };
}
}  // namespace

// Prices rise by 10 a tier with two jumps: index 4 adds 20 (40 to 60) and index 16 adds 200 (170
// to 370). From index 17 on each step is 40, ending at 370 + 8 * 40 = 690.
TEST(PriceLadder, TwentyFiveTiers) {
  const std::vector<int> expected = {10,  20,  30,  40,  60,  70,  80,  90,  100, 110, 120, 130, 140,
                                     150, 160, 170, 370, 410, 450, 490, 530, 570, 610, 650, 690};
  std::vector<int> ladder;
  int previous = 0;
  // Each price is fed back as the previous one for the next call, so the tiers have to be priced
  // in order starting from 0.
  for (int i = 0; i < 25; ++i) ladder.push_back(previous = uf::CalculateUpgradeCost(i, previous));
  EXPECT_EQ(ladder, expected);
}

TEST(PriceLadder, EveryTableGetsTheSameLadder) {
  std::vector<EngineUpgrade> engine(25);
  std::vector<SuspensionUpgrade> suspension(25);
  std::vector<SteeringUpgrade> steering(25);
  // Each table is priced by its own assign function, so the ladder is compared across all three.
  // The curves and ranges here are fillers, since only costs are checked.
  ASSERT_TRUE(uf::AssignEngine(engine, Straight(), {0, 1}, Straight(), {0, 1}));
  ASSERT_TRUE(uf::AssignSuspension(suspension, Straight(), {0, 1}, Straight(), {0, 1}));
  ASSERT_TRUE(uf::AssignSteering(steering, Straight(), {0, 1}, Straight(), {0, 1}));
  for (size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(suspension[i].UpgradeCost(), engine[i].UpgradeCost()) << i;
    EXPECT_EQ(steering[i].UpgradeCost(), engine[i].UpgradeCost()) << i;
  }
  // Comparing tables with each other would also pass if all were wrong alike; these two fixed
  // prices tie them to the ladder above.
  EXPECT_EQ(engine[16].UpgradeCost(), 370);
  EXPECT_EQ(engine[24].UpgradeCost(), 690);
}

// Five tiers put tier i at t = i / 4. Tier 1 therefore gets torque 100 + 0.25 * 200 = 150 and
// speed 30 + 0.25 * 40 = 40.
TEST(CurveFormula, EngineTorqueOnFiveTiersWithSharedConstants) {
  std::vector<EngineUpgrade> tiers(5);
  const Curve line = Curve::Linear(0, 0, 1, 1);
  ASSERT_TRUE(uf::AssignEngine(
      tiers, [&](float t) { return line.Evaluate(t); }, {100, 300}, [&](float t) { return line.Evaluate(t); },
      {30, 70}));
  const float torques[] = {100, 150, 200, 250, 300};
  const float speeds[] = {30, 40, 50, 60, 70};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tiers[i].MaxEngineTorque(), torques[i], 1e-3);
    EXPECT_NEAR(tiers[i].MaxEngineTorqueAtRPM(), torques[i], 1e-3);
    EXPECT_NEAR(tiers[i].MaxSpeed(), speeds[i], 1e-3);
    // The remaining engine values come from no curve and are the same on every tier.
    EXPECT_FLOAT_EQ(tiers[i].GearShiftUpRPM(), 6750);
    EXPECT_FLOAT_EQ(tiers[i].FinalDriveRatio(), 3.23f);
    EXPECT_FLOAT_EQ(tiers[i].LowestEngineRPM(), 5000);
    EXPECT_FLOAT_EQ(tiers[i].HighestEngineRPM(), 7800);
  }
}

// Curve results are limited to 0..1 before they are mapped to the range: 1.7 counts as 1 and gives
// 300, and -0.5 counts as 0 and gives 30.
TEST(CurveFormula, CurveOutputsOutsideZeroToOneGiveTheRangeEnds) {
  std::vector<EngineUpgrade> tiers(3);
  ASSERT_TRUE(uf::AssignEngine(
      tiers, [](float) { return 1.7f; }, {100, 300}, [](float) { return -0.5f; }, {30, 70}));
  for (const EngineUpgrade& tier : tiers) {
    EXPECT_FLOAT_EQ(tier.MaxEngineTorque(), 300);
    EXPECT_FLOAT_EQ(tier.MaxSpeed(), 30);
  }
}

// Steering progress is (i - 1) / (count - 2), so with six tiers tier 0 sits at -0.25, tier 1 at 0
// and tier 5 at 1. The curves record what they are asked, which shows that the input is passed on
// unclamped.
TEST(CurveFormula, SixSteeringTiersEvaluateTheirCurvesFromBeforeTheStart) {
  std::vector<SteeringUpgrade> tiers(6);
  std::vector<float> steeringAt, angleAt;
  ASSERT_TRUE(uf::AssignSteering(
      tiers,
      [&](float t) {
        steeringAt.push_back(t);
        return t;
      },
      {0.0f, 1.0f},
      [&](float t) {
        angleAt.push_back(t);
        return t;
      },
      {60.0f, 120.0f}));
  const std::vector<float> expected = {-0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  // A fatal check, because the loop below indexes the recorded inputs and must not run past a
  // short vector.
  ASSERT_EQ(steeringAt.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(steeringAt[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(angleAt[i], expected[i]) << i;
  }
  // Tier 0 lies before the curve's start; a clamped result equals tier 1's.
  EXPECT_FLOAT_EQ(tiers[0].Steering(), 0.0f);
  EXPECT_FLOAT_EQ(tiers[0].MaxAngle(), tiers[1].MaxAngle());
  EXPECT_FLOAT_EQ(tiers[5].MaxAngle(), 120.0f);
}

TEST(CurveFormula, SuspensionHasFixedSpringsAndCurvedStiffness) {
  std::vector<SuspensionUpgrade> tiers(3);
  // The middle of three tiers is at t = 0.5, giving 0.2 + 0.5 * 0.4 = 0.4 forward and 0.3 + 0.5 *
  // 0.6 = 0.6 sideways.
  ASSERT_TRUE(uf::AssignSuspension(tiers, Straight(), {0.2f, 0.6f}, Straight(), {0.3f, 0.9f}));
  EXPECT_FLOAT_EQ(tiers[1].ForwardStiffness(), 0.4f);
  EXPECT_FLOAT_EQ(tiers[1].SidewaysStiffness(), 0.6f);
  for (const SuspensionUpgrade& tier : tiers) {
    EXPECT_FLOAT_EQ(tier.FrontSuspensionSpring(), 10000);
    EXPECT_FLOAT_EQ(tier.FrontSuspensionDamping(), 10000);
    EXPECT_FLOAT_EQ(tier.BackSuspensionSpring(), 10000);
    EXPECT_FLOAT_EQ(tier.BackSuspensionDamping(), 10000);
  }
}

TEST(CurveFormula, TablesTooShortForTheirFormulaAreLeftAsAuthored) {
  // The capture has to exist before the calls, since the last check counts one error for each
  // refused table.
  engine::LogCapture log;
  std::vector<EngineUpgrade> engine(1);
  std::vector<SuspensionUpgrade> suspension(1);
  // Steering is refused at two tiers, not one, because its progress divides by count - 2. One
  // engine or suspension tier likewise leaves no span to divide by.
  std::vector<SteeringUpgrade> steering(2);
  EXPECT_FALSE(uf::AssignEngine(engine, Straight(), {1, 2}, Straight(), {1, 2}));
  EXPECT_FALSE(uf::AssignSuspension(suspension, Straight(), {1, 2}, Straight(), {1, 2}));
  EXPECT_FALSE(uf::AssignSteering(steering, Straight(), {1, 2}, Straight(), {1, 2}));
  // A refusal happens before any price is written, so the costs keep their default of 0.
  EXPECT_EQ(engine[0].UpgradeCost(), 0);
  EXPECT_EQ(steering[1].UpgradeCost(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST(CashFormula, SixRows) {
  std::vector<LevelCashData> rows(6);
  rows[2].UpdateValuesViaFormula(1, 5, 9, 1);  // authored bonus range is replaced
  // The first four rows pay a fixed 80, 90, 100, 110 whatever the base. From row 4 on it is base +
  // increment * row, so 200 + 20 * 4 = 280. Pickup pay is the finish reward times the multiplier:
  // 280 * 0.5 = 140.
  uf::AssignCashRewards(rows, 200, 20, 0.5f);
  const int finish[] = {80, 90, 100, 110, 280, 300};
  const int pickup[] = {40, 45, 50, 55, 140, 150};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].CashOnLevelFinish(), finish[i]);
    EXPECT_EQ(rows[i].CashOnPickup(), pickup[i]);
    EXPECT_EQ(rows[i].MinRangePickup(), 0);
    EXPECT_EQ(rows[i].MaxRangePickup(), 0);
  }
}

TEST(CashFormula, CoinPayRoundsHalvesToEven) {
  std::vector<LevelCashData> rows(4);
  uf::AssignCashRewards(rows, 0, 0, 0.25f);  // 80, 90, 100, 110 -> 20, 22.5, 25, 27.5
  // Rounding halves upwards would give 23 here; 22.5 goes to the even 22, while 27.5 goes to 28.
  EXPECT_EQ(rows[1].CashOnPickup(), 22);
  EXPECT_EQ(rows[3].CashOnPickup(), 28);
}

TEST(LinearFormula, StepsEveryTierFromTheFirst) {
  std::vector<EngineUpgrade> engine(3);
  for (int i = 0; i < 3; ++i) engine[static_cast<size_t>(i)].UpdateTierAndName(i);
  engine[0].SetValuesByFormula(50, 6000, 3.5f, 1, 1, 1, 4000, 8000);
  uf::AssignEngineLinear(engine);
  EXPECT_EQ(engine[0].UpgradeCost(), 50) << "tier 0 stays as authored";
  // Two steps of 100 above the authored 50.
  EXPECT_EQ(engine[2].UpgradeCost(), 250);
  EXPECT_FLOAT_EQ(engine[2].MaxEngineTorque(), 350);
  EXPECT_FLOAT_EQ(engine[2].MaxEngineTorqueAtRPM(), 350);
  EXPECT_FLOAT_EQ(engine[2].MaxSpeed(), 34);
  // Gear shift and highest RPM are carried over from tier 0 instead of being stepped.
  EXPECT_FLOAT_EQ(engine[2].GearShiftUpRPM(), 6000);
  EXPECT_FLOAT_EQ(engine[2].HighestEngineRPM(), 8000);

  std::vector<SteeringUpgrade> steering(5);
  // These rows are default-built, so even tier 0 gets its values from the formula, unlike the
  // engine table, whose first tier is left alone.
  uf::AssignSteeringLinear(steering);
  EXPECT_FLOAT_EQ(steering[0].Steering(), 0.015f);
  EXPECT_FLOAT_EQ(steering[0].MaxAngle(), 60);
  EXPECT_FLOAT_EQ(steering[4].Steering(), 0.2f);
  EXPECT_FLOAT_EQ(steering[4].MaxAngle(), 120);
  EXPECT_EQ(steering[4].UpgradeCost(), 500);

  std::vector<SuspensionUpgrade> suspension(3);
  uf::AssignSuspensionLinear(suspension);
  EXPECT_FLOAT_EQ(suspension[0].FrontSuspensionSpring(), 100000);
  EXPECT_FLOAT_EQ(suspension[2].BackSuspensionSpring(), 10000);
  EXPECT_FLOAT_EQ(suspension[2].FrontSuspensionDamping(), 10000);
  EXPECT_FLOAT_EQ(suspension[1].ForwardStiffness(), 0.2f);
  EXPECT_FLOAT_EQ(suspension[2].SidewaysStiffness(), 0.32f);
}

// The result is (value - min) / (max - min): (7 - 5) / 5 = 0.4, and 12 or 0 fall outside 0..1 as
// 1.4 and -1. Callers that need a bounded value have to clamp it themselves.
TEST(FindPercentage, IsUnclamped) {
  EXPECT_FLOAT_EQ(UpgradesManager::FindPercentage(7, 5, 10), 0.4f);
  EXPECT_FLOAT_EQ(UpgradesManager::FindPercentage(12, 5, 10), 1.4f);
  EXPECT_FLOAT_EQ(UpgradesManager::FindPercentage(0, 5, 10), -1.0f);
}

class FormulaSwitchTest : public ProgressionTest {};

TEST_F(FormulaSwitchTest, CreationFillsTierAndCashTablesOnlyWhenSwitchedOn) {
  auto* off = CreateManager();
  EXPECT_EQ(off->upgradeData().EngineUpgrades()[0].UpgradeCost(), 60);
  // The runtime and the stored preferences are both reset so the second manager does not start
  // from what the first one left; off must not be used after this.
  engine::Runtime::Reset();
  engine::Preferences::UseMemory();

  // The switch and its inputs are set through author because the tables are filled during
  // creation; setting them on the returned manager would come too late.
  auto* on = CreateManager(nullptr, [](RecordingManager& m) {
    m.AssignValuesViaFormula = true;
    m.m_torqueCurve = Curve::Linear(0, 0, 1, 1);
    m.m_torqueValues = {100, 600};
    m.m_baseLevelReward = 200;
    m.m_incrementLevelReward = 20;
    m.m_pickupsRewardMultiplier = 0.5f;
  });
  UpgradeData& data = on->upgradeData();
  EXPECT_EQ(data.EngineUpgrades()[0].UpgradeCost(), 10);
  // The authored costs at these places are 50 and 60, so 60 and 70 can only come from the ladder.
  EXPECT_EQ(data.SteeringUpgrades()[4].UpgradeCost(), 60);
  EXPECT_EQ(data.SuspensionUpgrades()[5].UpgradeCost(), 70);
  EXPECT_NEAR(data.EngineUpgrades()[5].MaxEngineTorque(), 600, 1e-3);
  // Six tiers put tier 1 at t = 0.2, which gives 100 + 0.2 * 500 = 200.
  EXPECT_NEAR(data.EngineUpgrades()[1].MaxEngineTorque(), 200, 1e-3);
  // Row 1 is among the fixed rows, so it pays 90 in place of the authored 50 and the base of 200
  // plays no part. Its authored pickup range of 1 to 4 is cleared as well.
  EXPECT_EQ(data.LevelsCashData()[1].CashOnLevelFinish(), 90);
  EXPECT_EQ(data.LevelsCashData()[1].CashOnPickup(), 45);
  EXPECT_EQ(data.LevelsCashData()[1].MaxRangePickup(), 0);
}
