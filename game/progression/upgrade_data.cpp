/*
 * Keeps the records' numbers in line with their table positions, refreshes the cars and reports
 * authored data that breaks the rules. Renumbering and refreshing work on the records in place,
 * while Validate only reads and goes through the whole roster instead of stopping at the first
 * problem.
 */
#include "game/progression/upgrade_data.h"

#include <fmt/format.h>

void UpgradeData::UpdateUpgradeTiersAndNames() {
  for (size_t i = 0; i < m_EngineUpgrades.size(); ++i) m_EngineUpgrades[i].UpdateTierAndName(static_cast<int>(i));
  for (size_t i = 0; i < m_SuspensionUpgrades.size(); ++i)
    m_SuspensionUpgrades[i].UpdateTierAndName(static_cast<int>(i));
  for (size_t i = 0; i < m_SteeringUpgrades.size(); ++i) m_SteeringUpgrades[i].UpdateTierAndName(static_cast<int>(i));
  for (size_t i = 0; i < m_carsData.size(); ++i) m_carsData[i].UpdateTier(static_cast<int>(i));
}

void UpgradeData::UpdateCarValues() {
  for (CarData& car : m_carsData) car.UpdateCarData();
}

std::vector<std::string> UpgradeData::Validate() const {
  std::vector<std::string> problems;
  struct Range {
    const char* type;
    int min, max;
    size_t tableSize;
  };
  for (size_t i = 0; i < m_carsData.size(); ++i) {
    const CarData& car = m_carsData[i];
    const Range ranges[] = {
        {"engine", car.Min_Upgrade_Engine(), car.Max_Upgrade_Engine(), m_EngineUpgrades.size()},
        {"suspension", car.Min_Upgrade_Suspension(), car.Max_Upgrade_Suspension(), m_SuspensionUpgrades.size()},
        {"steering", car.Min_Upgrade_Steering(), car.Max_Upgrade_Steering(), m_SteeringUpgrades.size()},
    };
    for (const Range& r : ranges) {
      // The size becomes an int before the subtraction, so an empty table gives -1 and no range
      // fits it. With 10 tiers the last is 9, so a range of 0..10 is reported.
      const int last = static_cast<int>(r.tableSize) - 1;
      if (r.min < 0 || r.max > last || r.min > r.max)
        problems.push_back(fmt::format("car {} ({}): {} tiers {}..{} do not fit the table of {} tiers", i, car.Name(),
                                       r.type, r.min, r.max, r.tableSize));
    }
    // This can only find something before UpdateUpgradeTiersAndNames has renumbered the cars by
    // position.
    if (car.Tier() != static_cast<int>(i))
      problems.push_back(
          fmt::format("car {} ({}): authored number {} differs from its position", i, car.Name(), car.Tier()));
  }
  return problems;
}
