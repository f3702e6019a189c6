#pragma once
// The formulas that fill the progression tables: the price ladder, the curve formulas of the
// three tier tables, the cash table and the older linear formula. Pure functions over the
// tables; the upgrades manager calls them with its authored curves and value ranges.
#include <functional>
#include <vector>

#include "engine/core/vector2.h"
#include "game/progression/tier_upgrades.h"

// A shape over the tiers: t in [0, 1] from the first to the last tier (outside it the curve's
// own extrapolation), its value a fraction of a value range.
using UpgradeCurve = std::function<float(float)>;

namespace upgrade_formulas {

// Price stored on tier i, given the price stored on tier i - 1 (unused for i = 0).
int CalculateUpgradeCost(int i, int previousCost);

// Curve formulas. A range's x is the value at curve output 0, its y the value at 1; outputs
// outside [0, 1] give the range's ends. Each returns false, leaving the table as it was, when the
// table is too short for its formula (engine and suspension need 2 tiers, steering 3).
bool AssignEngine(std::vector<EngineUpgrade>& tiers, const UpgradeCurve& torqueCurve, engine::Vector2 torqueValues,
                  const UpgradeCurve& maxSpeedCurve, engine::Vector2 speedValues);
bool AssignSteering(std::vector<SteeringUpgrade>& tiers, const UpgradeCurve& steeringCurve,
                    engine::Vector2 steeringValues, const UpgradeCurve& angleCurve, engine::Vector2 angleValues);
bool AssignSuspension(std::vector<SuspensionUpgrade>& tiers, const UpgradeCurve& stiffnessCurveFront,
                      engine::Vector2 stiffnessFrontValues, const UpgradeCurve& stiffnessCurveSide,
                      engine::Vector2 stiffnessSideValues);

// Level-finish reward of rows from 4 on, and what is paid past the end of the table.
int LevelRewardByFormula(int levelNo, int baseLevelReward, int incrementLevelReward);
void AssignCashRewards(std::vector<LevelCashData>& rows, int baseLevelReward, int incrementLevelReward,
                       float pickupsRewardMultiplier);

// The linear formula (kept for authoring; the game does not call it).
void AssignEngineLinear(std::vector<EngineUpgrade>& tiers);
void AssignSteeringLinear(std::vector<SteeringUpgrade>& tiers);
void AssignSuspensionLinear(std::vector<SuspensionUpgrade>& tiers);

// (current - min) / (max - min), unclamped.
float FindPercentage(float current, float min, float max);

}  // namespace upgrade_formulas
