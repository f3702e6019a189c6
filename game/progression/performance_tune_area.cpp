/*
 * Decides whether a car touching the trigger qualifies, then builds a temporary set of engine,
 * suspension and steering values from its current tiers and hands it to the upgrades manager.
 * Entry and exit go through the same layer and level checks. Entry fills the three records kept in
 * the area, which AskForTempUpgrade can submit again later; exit asks the manager to update its
 * state for this area.
 */
#include "game/progression/performance_tune_area.h"

#include "engine/physics/collider.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"
#include "game/progression/upgrades_manager.h"

namespace {
bool IsTuningLayer(int layer) {
  // A negative lookup result matches nothing, so a collider whose layer is also negative cannot
  // pass by equality.
  const int tuning = engine::LayerSet::NameToLayer(PerformanceTuneArea::kLayerName);
  return tuning >= 0 && layer == tuning;
}

// The area's value, unless it keeps the car's: a negative value always does, and a positive
// area never lowers.
float Pick(float areaValue, float carValue, bool positive) {
  // With a car value of 500, an area value of 400 gives 500 in a positive area and 400 in a
  // negative one; -999 gives 500 in both.
  if (areaValue < 0.0f) return carValue;
  if (positive && areaValue < carValue) return carValue;
  return areaValue;
}
}  // namespace

bool PerformanceTuneArea::CanTunePerformance() const {
  UpgradesManager* manager = UpgradesManager::Instance;
  if (!manager) return false;
  const float e = static_cast<float>(manager->Upgrade_Engine());
  const float s = static_cast<float>(manager->Upgrade_Suspension());
  const float t = static_cast<float>(manager->Upgrade_Steering());
  if (m_isPositive) {
    const bool needsMet = e >= m_neededEngineUpgrade && s >= m_neededSuspensionUpgrade && t >= m_neededSteeringUpgrade;
    // One type at or under its limit is enough: with all limits at 5, tiers 6, 6, 5 still qualify
    // and 6, 6, 6 do not.
    const bool notAllTooHigh =
        e <= m_ignoreAfterEngineUpgrade || s <= m_ignoreAfterSuspensionUpgrade || t <= m_ignoreAfterSteeringUpgrade;
    return needsMet && notAllTooHigh;
  }
  return e <= m_neededEngineUpgrade || s < m_neededSuspensionUpgrade || t <= m_neededSteeringUpgrade;
}

void PerformanceTuneArea::OnTriggerBegin(engine::Collider& other) { ColliderEntered(other.sceneObject()->layer()); }

void PerformanceTuneArea::OnTriggerEnd(engine::Collider& other) { ColliderLeft(other.sceneObject()->layer()); }

void PerformanceTuneArea::ColliderEntered(int layer) {
  if (!IsTuningLayer(layer) || !CanTunePerformance()) return;
  // CanTunePerformance returns false without a manager, so the instance needs no second null check
  // here.
  UpgradesManager* manager = UpgradesManager::Instance;
  const EngineUpgrade* engine = manager->GetCurrentEngineUpgradeData();
  const SuspensionUpgrade* suspension = manager->GetCurrentSuspensionUpgradeData();
  const SteeringUpgrade* steering = manager->GetCurrentSteeringUpgradeData();
  if (!engine || !suspension || !steering) return;

  // The car's own values go in first, because the Pick calls below read them back as the fallback.
  // This also replaces whatever an earlier entry left in the records.
  engineData.SetValuesByFormula(engine->UpgradeCost(), engine->GearShiftUpRPM(), engine->FinalDriveRatio(),
                                engine->MaxEngineTorque(), engine->MaxEngineTorqueAtRPM(), engine->MaxSpeed(),
                                engine->LowestEngineRPM(), engine->HighestEngineRPM());
  suspensionData.UpdateValuesViaFormula(suspension->UpgradeCost(), suspension->FrontSuspensionSpring(),
                                        suspension->FrontSuspensionDamping(), suspension->BackSuspensionSpring(),
                                        suspension->BackSuspensionDamping(), suspension->ForwardStiffness(),
                                        suspension->SidewaysStiffness());
  steeringData.UpdateValuesViaFormula(steering->UpgradeCost(), steering->Steering(), steering->MaxAngle());

  engineData.SetTorque(Pick(m_torque, engineData.MaxEngineTorque(), m_isPositive));
  engineData.SetSpeed(Pick(m_speed, engineData.MaxSpeed(), m_isPositive));
  suspensionData.SetStiffness(Pick(m_stiffness, suspensionData.ForwardStiffness(), m_isPositive));
  manager->SetTempUpgradeState(engineData, suspensionData, steeringData, this);
}

void PerformanceTuneArea::ColliderLeft(int layer) {
  if (!IsTuningLayer(layer) || !CanTunePerformance()) return;
  UpgradesManager::Instance->UpdateCurrentUpgradeState(this);
}

void PerformanceTuneArea::AskForTempUpgrade() {
  if (UpgradesManager* manager = UpgradesManager::Instance)
    manager->SetTempUpgradeState(engineData, suspensionData, steeringData, this);
}
