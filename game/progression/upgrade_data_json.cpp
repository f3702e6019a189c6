// The progression tables as an asset: the records' field tables (JSON keys are the property
// names) and loading through the engine's asset reader.
#include <fmt/format.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/reflect/record.h"
#include "game/progression/upgrade_data.h"

// The quoted keys are the contract with the JSON asset, so a member can be renamed freely but a
// key cannot without editing the data. Being a static member lets the function take pointers to
// private fields.
void EngineUpgrade::Reflect(engine::RecordFields<EngineUpgrade>& f) {
  f.Field("TierName", &EngineUpgrade::m_tierName);
  f.Field("Tier", &EngineUpgrade::m_tier);
  f.Field("UpgradeCost", &EngineUpgrade::m_upgradeCost);
  f.Field("GearShiftUpRPM", &EngineUpgrade::m_gearShiftUpRPM).Hint("revolutions per minute");
  f.Field("FinalDriveRatio", &EngineUpgrade::m_finalDriveRatio);
  f.Field("MaxEngineTorque", &EngineUpgrade::m_maxEngineTorque).Hint("newton-metres");
  f.Field("MaxEngineTorqueAtRPM", &EngineUpgrade::m_maxEngineTorqueAtRPM).Hint("revolutions per minute");
  f.Field("MaxSpeed", &EngineUpgrade::m_maxSpeed).Hint("km/h");
  f.Field("LowestEngineRPM", &EngineUpgrade::m_lowestEngineRPM).Hint("revolutions per minute");
  f.Field("HighestEngineRPM", &EngineUpgrade::m_highestEngineRPM).Hint("revolutions per minute");
}

// Spring and damping use different units, which the hints spell out; the two stiffness fields are
// plain multipliers and carry no hint.
void SuspensionUpgrade::Reflect(engine::RecordFields<SuspensionUpgrade>& f) {
  f.Field("TierName", &SuspensionUpgrade::m_tierName);
  f.Field("Tier", &SuspensionUpgrade::m_tier);
  f.Field("UpgradeCost", &SuspensionUpgrade::m_upgradeCost);
  f.Field("FrontSuspensionSpring", &SuspensionUpgrade::m_frontSuspensionSpring).Hint("newtons per metre");
  f.Field("FrontSuspensionDamping", &SuspensionUpgrade::m_frontSuspensionDamping).Hint("newton-seconds per metre");
  f.Field("BackSuspensionSpring", &SuspensionUpgrade::m_backSuspensionSpring).Hint("newtons per metre");
  f.Field("BackSuspensionDamping", &SuspensionUpgrade::m_backSuspensionDamping).Hint("newton-seconds per metre");
  f.Field("ForwardStiffness", &SuspensionUpgrade::m_forwardStiffness);
  f.Field("SidewaysStiffness", &SuspensionUpgrade::m_sidewaysStiffness);
}

// A new member needs its own entry here as well as in the class, or the asset cannot supply it.
void SteeringUpgrade::Reflect(engine::RecordFields<SteeringUpgrade>& f) {
  f.Field("TierName", &SteeringUpgrade::m_tierName);
  f.Field("Tier", &SteeringUpgrade::m_tier);
  f.Field("UpgradeCost", &SteeringUpgrade::m_upgradeCost);
  f.Field("Steering", &SteeringUpgrade::m_steering);
  f.Field("MaxAngle", &SteeringUpgrade::m_maxAngle).Hint("degrees");
}

// Unlike the tier records, a cash row has no number field, so inserting or moving a row changes
// which level it pays for.
void LevelCashData::Reflect(engine::RecordFields<LevelCashData>& f) {
  f.Field("CashOnPickup", &LevelCashData::m_cashOnPickup);
  f.Field("MinRangePickup", &LevelCashData::m_minRangePickup).Hint("inclusive");
  f.Field("MaxRangePickup", &LevelCashData::m_maxRangePickup).Hint("exclusive");
  f.Field("CashOnLevelFinish", &LevelCashData::m_cashOnLevelFinish);
}

void CarData::Reflect(engine::RecordFields<CarData>& f) {
  f.Field("Name", &CarData::m_name);
  // The authored number is read as it stands, which is what lets Validate compare it with the
  // car's position in the list.
  f.Field("Tier", &CarData::m_tier);
  f.Field("CarTemplate", &CarData::m_carTemplate);
  f.Field("Icon_Empty_Bar", &CarData::m_icon_empty_bar);
  f.Field("Icon_Filled_Bar", &CarData::m_icon_filled_bar);
  f.Field("Icon_Colored", &CarData::m_icon_colored);
  f.Field("Icon_CarShop", &CarData::m_icon_carShop);
  f.Field("Icon_CarShopLocked", &CarData::m_icon_carShopLocked);
  f.Field("OpensOnLevel", &CarData::m_opensOnLevel);
  f.Field("UnlockCost", &CarData::m_unlockCost);
  f.Field("Min_Upgrade_Engine", &CarData::m_min_upgrade_engine);
  f.Field("Min_Upgrade_Suspension", &CarData::m_min_upgrade_suspension);
  f.Field("Min_Upgrade_Steering", &CarData::m_min_upgrade_steering);
  f.Field("Max_Upgrade_Engine", &CarData::m_max_upgrade_engine);
  f.Field("Max_Upgrade_Suspension", &CarData::m_max_upgrade_suspension);
  f.Field("Max_Upgrade_Steering", &CarData::m_max_upgrade_steering);
  // The current tiers are authored as well as stored. For suspension and steering the value read
  // here is the starting tier that UpdateCarData keeps when the store has no entry; the engine
  // falls back on its minimum instead.
  f.Field("Current_Upgrade_Engine", &CarData::m_current_upgrade_engine);
  f.Field("Current_Upgrade_Suspension", &CarData::m_current_upgrade_suspension);
  f.Field("Current_Upgrade_Steering", &CarData::m_current_upgrade_steering);
}

// Each list is described by its element type's own Reflect, so this table only names the five
// lists. Their order in the asset matters, because position is what identifies a record.
void UpgradeData::Reflect(engine::RecordFields<UpgradeData>& f) {
  f.Field("EngineUpgrades", &UpgradeData::m_EngineUpgrades);
  f.Field("SuspensionUpgrades", &UpgradeData::m_SuspensionUpgrades);
  f.Field("SteeringUpgrades", &UpgradeData::m_SteeringUpgrades);
  f.Field("CarsData", &UpgradeData::m_carsData);
  f.Field("LevelsCashData", &UpgradeData::m_levelsCashData);
}

// Turns the reader's exception into an empty result plus a message. Neither CheckPlayable nor
// Validate runs here, so a caller that needs those rules must apply them itself.
std::optional<UpgradeData> UpgradeData::Parse(std::string_view json, const std::string& sourceName,
                                              std::string& error) {
  try {
    return engine::Assets::FromJson<UpgradeData>(json, sourceName);
  } catch (const engine::AssetError& e) {
    // `error` is written only on failure, so a caller should test the returned optional, not the
    // text, which may be left over from an earlier call.
    error = e.what();
  }
  return std::nullopt;
}

// Works in three stages: read the file, refuse values outside the playable limits, then warn about
// the remaining rules. Only the first two can make the result empty.
std::optional<UpgradeData> UpgradeData::LoadFile(const std::string& path) {
  std::optional<UpgradeData> data;
  try {
    data = engine::Assets::Load<UpgradeData>(path);
  } catch (const engine::AssetError& e) {
    engine::Log::Error(e.what());
    // Returning here guarantees that `data` holds a value when it is dereferenced below.
    return std::nullopt;
  }
  const std::vector<std::string> refused = data->CheckPlayable();
  if (!refused.empty()) {
    // All the problems are logged before giving up, so an author can correct them in one pass.
    for (const std::string& problem : refused) engine::Log::Error(fmt::format("{}: {}", path, problem));
    return std::nullopt;
  }
  // Warnings do not block loading: a car whose authored number differs from its position is
  // reported, yet the tables are still returned.
  for (const std::string& problem : data->Validate()) engine::Log::Warning(fmt::format("{}: {}", path, problem));
  return data;
}

// Failure passes straight through as an empty optional, with no built-in tables to fall back on,
// so callers must check the result.
std::optional<UpgradeData> UpgradeData::LoadDefault() { return LoadFile("data/UpgradeData.json"); }
