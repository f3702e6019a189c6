/*
 * Fills the tier and cash tables with computed values, overwriting costs and vehicle figures in
 * place. The curve-driven functions turn a tier's index into a fraction of the table, pass it
 * through a curve and interpolate between two given end values. They walk upwards from tier 0
 * because each cost builds on the one before, and a table that is too short is left untouched and
 * answered with false. The linear variants use fixed slopes instead of curves and report nothing.
 */
#include "game/progression/upgrade_formulas.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace math = engine::math;

namespace upgrade_formulas {

namespace {
// Vehicle values every engine tier shares.
constexpr float kGearShiftUpRPM = 6750.0f;  // revolutions per minute
constexpr float kFinalDriveRatio = 3.23f;
constexpr float kLowestEngineRPM = 5000.0f;   // revolutions per minute
constexpr float kHighestEngineRPM = 7800.0f;  // revolutions per minute
// Springs and dampers are the same on every suspension tier; only tyre stiffness grows.
constexpr float kSuspensionSpring = 10000.0f;  // newtons per metre
constexpr float kSuspensionDamper = 10000.0f;  // newton-seconds per metre

// An unset curve hands back t itself, which makes the progression a straight line.
float Evaluate(const UpgradeCurve& curve, float t) { return curve ? curve(t) : t; }

// Guards the divisions by n - 1 and n - 2 below: two tiers are the fewest that keep the first
// above zero, three the fewest for the second.
bool LongEnough(size_t n, size_t needed, const char* table) {
  if (n >= needed) return true;
  engine::Log::Error(
      fmt::format("The {} table has {} tiers; its formula needs at least {}; left as authored", table, n, needed));
  return false;
}
}  // namespace

// Depends on the previous tier's result, so callers must go in index order, and tier 0 ignores
// previousCost. The costs run 10, 20, 30, 40, then 60 at tier 4 and up by 10 to 170 at tier 15;
// tier 16 jumps to 2 * 170 + 30 = 370 and tier 17 costs 410.
int CalculateUpgradeCost(int i, int previousCost) {
  if (i == 0) return 10;
  if (i == 4) return previousCost + 20;
  if (i == 16) return 2 * previousCost + 30;
  if (i >= 17) return previousCost + 40;
  return previousCost + 10;
}

bool AssignEngine(std::vector<EngineUpgrade>& tiers, const UpgradeCurve& torqueCurve, engine::Vector2 torqueValues,
                  const UpgradeCurve& maxSpeedCurve, engine::Vector2 speedValues) {
  if (!LongEnough(tiers.size(), 2, "engine")) return false;
  const int n = static_cast<int>(tiers.size());
  int cost = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    cost = CalculateUpgradeCost(i, cost);
    const float torque = math::Lerp(torqueValues.x, torqueValues.y, Evaluate(torqueCurve, t));
    const float speed = math::Lerp(speedValues.x, speedValues.y, Evaluate(maxSpeedCurve, t));
    // Torque is passed twice, so the torque's RPM field receives the same number as the torque.
    tiers[static_cast<size_t>(i)].SetValuesByFormula(cost, kGearShiftUpRPM, kFinalDriveRatio, torque, torque, speed,
                                                     kLowestEngineRPM, kHighestEngineRPM);
  }
  return true;
}

bool AssignSteering(std::vector<SteeringUpgrade>& tiers, const UpgradeCurve& steeringCurve,
                    engine::Vector2 steeringValues, const UpgradeCurve& angleCurve, engine::Vector2 angleValues) {
  if (!LongEnough(tiers.size(), 3, "steering")) return false;
  const int n = static_cast<int>(tiers.size());
  int cost = 0;
  for (int i = 0; i < n; ++i) {
    // Tier 1 sits at the curve's start and tier 0 one step before it.
    const float t = static_cast<float>(i - 1) / static_cast<float>(n - 2);
    cost = CalculateUpgradeCost(i, cost);
    const float steering = math::Lerp(steeringValues.x, steeringValues.y, Evaluate(steeringCurve, t));
    const float angle = math::Lerp(angleValues.x, angleValues.y, Evaluate(angleCurve, t));
    tiers[static_cast<size_t>(i)].UpdateValuesViaFormula(cost, steering, angle);
  }
  return true;
}

bool AssignSuspension(std::vector<SuspensionUpgrade>& tiers, const UpgradeCurve& stiffnessCurveFront,
                      engine::Vector2 stiffnessFrontValues, const UpgradeCurve& stiffnessCurveSide,
                      engine::Vector2 stiffnessSideValues) {
  if (!LongEnough(tiers.size(), 2, "suspension")) return false;
  const int n = static_cast<int>(tiers.size());
  int cost = 0;
  for (int i = 0; i < n; ++i) {
    // The first tier gets 0 and the last exactly 1; 5 tiers give steps of 0.25.
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    cost = CalculateUpgradeCost(i, cost);
    const float forward = math::Lerp(stiffnessFrontValues.x, stiffnessFrontValues.y, Evaluate(stiffnessCurveFront, t));
    const float sideways = math::Lerp(stiffnessSideValues.x, stiffnessSideValues.y, Evaluate(stiffnessCurveSide, t));
    tiers[static_cast<size_t>(i)].UpdateValuesViaFormula(cost, kSuspensionSpring, kSuspensionDamper, kSuspensionSpring,
                                                         kSuspensionDamper, forward, sideways);
  }
  return true;
}

int LevelRewardByFormula(int levelNo, int baseLevelReward, int incrementLevelReward) {
  return baseLevelReward + levelNo * incrementLevelReward;
}

void AssignCashRewards(std::vector<LevelCashData>& rows, int baseLevelReward, int incrementLevelReward,
                       float pickupsRewardMultiplier) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const int i = static_cast<int>(r);
    // The first four rows pay a fixed 80, 90, 100 and 110 and ignore the base and increment. From
    // row 4 the formula takes over: base 100 and increment 20 give row 5 a finish pay of 200.
    const int finish = i < 4 ? 80 + 10 * i : LevelRewardByFormula(i, baseLevelReward, incrementLevelReward);
    const int pickup = math::RoundToInt(pickupsRewardMultiplier * static_cast<float>(finish));
    // Both ends of the pickup range are reset to 0, so authored ranges do not survive this call.
    rows[r].UpdateValuesViaFormula(pickup, 0, 0, finish);
  }
}

// Tier 0 stays as authored and seeds the rest: costs grow by 100 from it, and its gear and RPM
// values are carried along. Torque and speed come from the stored tier number, not the index, so
// the records must be numbered first; number 3 gives 475 and 36.
void AssignEngineLinear(std::vector<EngineUpgrade>& tiers) {
  for (size_t i = 0; i + 1 < tiers.size(); ++i) {
    const EngineUpgrade& from = tiers[i];
    EngineUpgrade& to = tiers[i + 1];
    const float torque = 125.0f * static_cast<float>(to.Tier()) + 100.0f;
    const float speed = 2.0f * static_cast<float>(to.Tier()) + 30.0f;
    to.SetValuesByFormula(from.UpgradeCost() + 100, from.GearShiftUpRPM(), from.FinalDriveRatio(), torque, torque,
                          speed, from.LowestEngineRPM(), from.HighestEngineRPM());
  }
}

void AssignSteeringLinear(std::vector<SteeringUpgrade>& tiers) {
  // A single tier would make `steps` zero and divide by it below.
  if (tiers.size() < 2) return;
  const float steps = static_cast<float>(tiers.size() - 1);
  for (size_t i = 0; i < tiers.size(); ++i) {
    const float fi = static_cast<float>(i);
    // Sensitivity runs from 0.015 to 0.2 and the angle from 60 to 120 whatever the table's length;
    // the middle one of 11 tiers gets 0.1075 and 90.
    tiers[i].UpdateValuesViaFormula(100 + 100 * static_cast<int>(i), 0.185f / steps * fi + 0.015f,
                                    60.0f / steps * fi + 60.0f);
  }
}

void AssignSuspensionLinear(std::vector<SuspensionUpgrade>& tiers) {
  if (tiers.size() < 2) return;
  const float steps = static_cast<float>(tiers.size() - 1);
  for (size_t i = 0; i < tiers.size(); ++i) {
    const float fi = static_cast<float>(i);
    const float t = fi / steps;
    // Springs soften while dampers strengthen, both scaled to the table's length: halfway they are
    // 55000 and 5005. Stiffness instead grows by a fixed step per tier, so a longer table ends
    // higher; tier 10 has 0.65 forward and 0.8 sideways.
    tiers[i].UpdateValuesViaFormula(100 + 100 * static_cast<int>(i), math::Lerp(100000.0f, 10000.0f, t),
                                    math::Lerp(10.0f, 10000.0f, t), math::Lerp(100000.0f, 10000.0f, t),
                                    math::Lerp(10.0f, 10000.0f, t), 0.15f + 0.05f * fi, 0.2f + 0.06f * fi);
  }
}

// Gives a fraction, not a number out of 100: 30 between 20 and 60 is 0.25. Values outside the
// range fall below 0 or above 1, and min and max must differ.
float FindPercentage(float current, float min, float max) { return (current - min) / (max - min); }

}  // namespace upgrade_formulas
