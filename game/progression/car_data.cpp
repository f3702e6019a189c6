/*
 * Maps each car's saved state to preference keys built from its roster index, and refreshes a
 * CarData from them. UpdateTier must set the index before UpdateCarData runs, or the car reads the
 * keys of index 0.
 */
#include "game/progression/car_data.h"

#include "game/framework/pref_store.h"

namespace car_keys {
namespace {
// Car 3 and "Purchased" give "Car_3_Purchased". Changing this format would orphan values already
// saved.
std::string Key(int car, const char* what) { return "Car_" + std::to_string(car) + "_" + what; }
}  // namespace
std::string Purchased(int car) { return Key(car, "Purchased"); }
std::string Unlocked(int car) { return Key(car, "Unlocked"); }
std::string Checked(int car) { return Key(car, "Checked"); }
std::string UpgradeEngine(int car) { return Key(car, "Upgrade_Engine"); }
std::string UpgradeSuspension(int car) { return Key(car, "Upgrade_Suspension"); }
std::string UpgradeSteering(int car) { return Key(car, "Upgrade_Steering"); }
}  // namespace car_keys

const engine::Template* CarData::CarTemplate() const { return m_carTemplate.get(); }

void CarData::UpdateCarData() {
  m_purchased = MGPrefStore::GetBool(car_keys::Purchased(m_tier), false);
  m_unlocked = MGPrefStore::GetBool(car_keys::Unlocked(m_tier), false);
  m_checked = MGPrefStore::GetBool(car_keys::Checked(m_tier), false);
  // Without a saved value the engine tier drops to its minimum, replacing whatever the field held.
  m_current_upgrade_engine = MGPrefStore::GetInt(car_keys::UpgradeEngine(m_tier), m_min_upgrade_engine);
  // Suspension and steering fall back on the present value, not the minimum: a car that was never
  // upgraded keeps its authored starting tiers.
  m_current_upgrade_suspension = MGPrefStore::GetInt(car_keys::UpgradeSuspension(m_tier), m_current_upgrade_suspension);
  m_current_upgrade_steering = MGPrefStore::GetInt(car_keys::UpgradeSteering(m_tier), m_current_upgrade_steering);
}
