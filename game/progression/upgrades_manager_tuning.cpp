// Filling the tables by formula, and announcing which tier records the driven car should use:
// the selected car's own, or the temporary ones of the tune areas it is inside.
#include <algorithm>

#include "engine/core/log.h"
#include "game/progression/performance_tune_area.h"
#include "game/progression/progression_keys.h"
#include "game/progression/upgrades_manager.h"

namespace {
// Holds the curve by reference, so the result must not outlive the manager's member. The uses
// below pass it straight into a formula call.
UpgradeCurve Shape(const engine::Curve& curve) {
  return [&curve](float t) { return curve.Evaluate(t); };
}
}  // namespace

// Overwrites one tier table in place from the authored curves and ranges. The formulas' results
// are not looked at: a table too short for its formula silently keeps its authored values.
void UpgradesManager::AssignUpgradeDataValuesByFormula2(UpgradeType type) {
  switch (type) {
    case UpgradeType::Engine:
      upgrade_formulas::AssignEngine(m_upgradeData->EngineUpgrades(), Shape(m_torqueCurve), m_torqueValues,
                                     Shape(m_maxSpeedCurve), m_speedValues);
      break;
    case UpgradeType::Steering:
      upgrade_formulas::AssignSteering(m_upgradeData->SteeringUpgrades(), Shape(m_steeringCurve), m_steeringValues,
                                       Shape(m_angleCurve), m_angleValues);
      break;
    case UpgradeType::Suspension:
      upgrade_formulas::AssignSuspension(m_upgradeData->SuspensionUpgrades(), Shape(m_stiffnessCurveFront),
                                         m_stiffnessFrontValues, Shape(m_stiffnessCurveSide), m_stiffnessSideValues);
      break;
  }
}

// Passes the same base, increment and multiplier that AddCurrency uses past the table's end, so
// both follow one set of authored numbers.
void UpgradesManager::AssignCashRewardValuesByFormula() {
  upgrade_formulas::AssignCashRewards(m_upgradeData->LevelsCashData(), m_baseLevelReward, m_incrementLevelReward,
                                      m_pickupsRewardMultiplier);
}

// Works from the table alone and ignores the curves and value ranges.
void UpgradesManager::AssignUpgradeDataValuesByFormula(UpgradeType type) {
  switch (type) {
    case UpgradeType::Engine: upgrade_formulas::AssignEngineLinear(m_upgradeData->EngineUpgrades()); break;
    case UpgradeType::Steering: upgrade_formulas::AssignSteeringLinear(m_upgradeData->SteeringUpgrades()); break;
    case UpgradeType::Suspension: upgrade_formulas::AssignSuspensionLinear(m_upgradeData->SuspensionUpgrades()); break;
  }
}

float UpgradesManager::FindPercentage(float current, float min, float max) {
  return upgrade_formulas::FindPercentage(current, min, max);
}

// Forgets all tune areas and returns to the car's own tiers, as needed after a tier or the car has
// changed. An area the car is still inside has no effect again until it calls SetTempUpgradeState.
void UpgradesManager::UpdateCurrentUpgradeState() {
  m_currentPerformanceTuners.clear();
  AnnounceNormalState();
}

// Leaves the list of tune areas alone. The reload comes first so that the car record holds the
// tiers just saved; with no car selected nothing is announced.
void UpgradesManager::AnnounceNormalState() {
  GetCurrencyAndUpgrades();
  const CarData* car = SelectedCar();
  if (!car) return;
  AnnounceTiers(car->Current_Upgrade_Engine(), car->Current_Upgrade_Suspension(), car->Current_Upgrade_Steering());
}

void UpgradesManager::AnnounceTiers(int engineTier, int suspensionTier, int steeringTier) {
  const auto& engines = m_upgradeData->EngineUpgrades();
  const auto& suspensions = m_upgradeData->SuspensionUpgrades();
  const auto& steerings = m_upgradeData->SteeringUpgrades();
  // The announcement carries a reference to one record of each table, so a single empty table
  // stops all three.
  if (engines.empty() || suspensions.empty() || steerings.empty()) {
    engine::Log::Error("A tier table is empty; no tiers to announce");
    return;
  }
  // The car record mirrors the store unchecked, so its tiers are bounded here, where they index.
  const auto e = static_cast<size_t>(ClampStoredIndex(engineTier, static_cast<int>(engines.size()), "Engine tier"));
  const auto s =
      static_cast<size_t>(ClampStoredIndex(suspensionTier, static_cast<int>(suspensions.size()), "Suspension tier"));
  const auto t =
      static_cast<size_t>(ClampStoredIndex(steeringTier, static_cast<int>(steerings.size()), "Steering tier"));
  // Passes the table records themselves, not copies.
  AnnounceCurrentUpgradeState.Raise(engines[e], suspensions[s], steerings[t]);
}

void UpgradesManager::SetTempUpgradeState(const EngineUpgrade& engineData, const SuspensionUpgrade& suspensionData,
                                          const SteeringUpgrade& steeringData, PerformanceTuneArea* tuner) {
  // An area may announce itself again, for instance when it is asked to after another one is left.
  // Listing it once keeps its place and lets a single exit remove it.
  const bool listed = std::any_of(m_currentPerformanceTuners.begin(), m_currentPerformanceTuners.end(),
                                  [tuner](const engine::Ref<PerformanceTuneArea>& r) { return r.get() == tuner; });
  // A null area is not listed, yet its tiers are still announced below; no exit can then bring
  // them back.
  if (!listed && tuner) m_currentPerformanceTuners.emplace_back(tuner);
  AnnounceCurrentUpgradeState.Raise(engineData, suspensionData, steeringData);
}

// Removes the area that was left and decides who sets the tiers next. After entering A and then B,
// leaving B hands over to A, while leaving A asks B again.
void UpgradesManager::UpdateCurrentUpgradeState(PerformanceTuneArea* tuner) {
  // Areas destroyed while the car was inside them no longer count.
  std::erase_if(m_currentPerformanceTuners,
                [tuner](const engine::Ref<PerformanceTuneArea>& r) { return !r || r.get() == tuner; });
  if (!m_currentPerformanceTuners.empty()) {
    engine::Log::Info("TUNERS STILL ACTIVE, NOT RESETTING TUNING");
    // The last entry is the area listed most recently. The manager keeps only references to areas,
    // not their tiers, so the area has to supply them again.
    m_currentPerformanceTuners.back()->AskForTempUpgrade();
    return;
  }
  // The list is already empty, so only the announcement is needed, without the clearing.
  AnnounceNormalState();
}
