/*
 * Holds the setters of the progression records. Numbering a record and filling in its values are
 * separate steps, so either can be done without disturbing the other. The setters store what they
 * are given without range checks, which leaves validation to the caller.
 */
#include "game/progression/tier_upgrades.h"

namespace {
std::string TierNameFor(int i) { return "Tier " + std::to_string(i); }
}  // namespace

// Number and label change together so they cannot disagree: index 3 gives tier 3 and the name
// "Tier 3".
void EngineUpgrade::UpdateTierAndName(int i) {
  m_tier = i;
  m_tierName = TierNameFor(i);
}

// The seven floats are matched by position alone, so swapping two at a call site still compiles.
// Tier and name are left as they were.
void EngineUpgrade::SetValuesByFormula(int upgradeCost, float gearShitUpRPM, float finalDriveRatio,
                                       float maxEngineTorque, float maxEngineTorqueAtRpm, float maxSpeed,
                                       float lowestEngineRPM, float highestEngineRPM) {
  m_upgradeCost = upgradeCost;
  m_gearShiftUpRPM = gearShitUpRPM;
  m_finalDriveRatio = finalDriveRatio;
  m_maxEngineTorque = maxEngineTorque;
  m_maxEngineTorqueAtRPM = maxEngineTorqueAtRpm;
  m_maxSpeed = maxSpeed;
  m_lowestEngineRPM = lowestEngineRPM;
  m_highestEngineRPM = highestEngineRPM;
}

void EngineUpgrade::SetTorque(float torque) {
  m_maxEngineTorque = torque;
  m_maxEngineTorqueAtRPM = torque;
}

void EngineUpgrade::SetSpeed(float speed) { m_maxSpeed = speed; }

void SuspensionUpgrade::UpdateTierAndName(int i) {
  m_tier = i;
  m_tierName = TierNameFor(i);
}

// Arguments run spring then damping, front before back, and the two stiffness values come last.
void SuspensionUpgrade::UpdateValuesViaFormula(int upgradeCost, float frontSuspensionSpring,
                                               float frontSuspensionDamping, float backSuspensionSpring,
                                               float backSuspensionDamping, float forwardStiffness,
                                               float sidewaysStiffness) {
  m_upgradeCost = upgradeCost;
  m_frontSuspensionSpring = frontSuspensionSpring;
  m_frontSuspensionDamping = frontSuspensionDamping;
  m_backSuspensionSpring = backSuspensionSpring;
  m_backSuspensionDamping = backSuspensionDamping;
  m_forwardStiffness = forwardStiffness;
  m_sidewaysStiffness = sidewaysStiffness;
}

// One number serves both directions, so any earlier difference between them is gone until the
// values are filled in again.
void SuspensionUpgrade::SetStiffness(float stiffness) {
  m_forwardStiffness = stiffness;
  m_sidewaysStiffness = stiffness;
}

void SteeringUpgrade::UpdateTierAndName(int i) {
  m_tier = i;
  m_tierName = TierNameFor(i);
}

void SteeringUpgrade::UpdateValuesViaFormula(int upgradeCost, float steering, float angle) {
  m_upgradeCost = upgradeCost;
  m_steering = steering;
  m_maxAngle = angle;
}

// No check is made that the minimum lies below the maximum. As the upper bound is exclusive, a
// range of 2 to 5 covers 2, 3 and 4.
void LevelCashData::UpdateValuesViaFormula(int cashOnPickup, int minRangePickup, int maxRangePickup,
                                           int cashOnLevelFinish) {
  m_cashOnPickup = cashOnPickup;
  m_minRangePickup = minRangePickup;
  m_maxRangePickup = maxRangePickup;
  m_cashOnLevelFinish = cashOnLevelFinish;
}
