// The limits the menus, the shop and the wallet can live with. Tables outside them are refused
// when they are loaded: a car with a million engine tiers would have the upgrade menu draw a
// million pips, a roster without cars leaves nothing to drive.
#include <fmt/format.h>

#include "game/progression/upgrade_data.h"

namespace {

// Shared by the three tier tables; it needs only UpgradeCost() from the record type. Messages are
// appended to the caller's list, and `table` becomes the first part of the place each one names.
template <class Tier>
void CheckTiers(const std::vector<Tier>& tiers, const char* table, std::vector<std::string>& problems) {
  if (tiers.empty())
    problems.push_back(fmt::format("/{}: the table is empty; every car needs at least one tier", table));
  // The limit itself is allowed: 100 tiers pass and 101 are reported.
  if (tiers.size() > static_cast<size_t>(UpgradeData::kMaxTiers))
    problems.push_back(fmt::format("/{}: {} tiers, more than the {} the upgrade menu can show", table, tiers.size(),
                                   UpgradeData::kMaxTiers));
  for (size_t i = 0; i < tiers.size(); ++i)
    if (tiers[i].UpgradeCost() < 0)
      problems.push_back(fmt::format("/{}/{}/UpgradeCost: {} is below 0", table, i, tiers[i].UpgradeCost()));
}

}  // namespace

// Every check runs even after an earlier one has failed, so a single load reports all the values
// to correct. The order of the messages follows the tables: tiers, cars, then cash rows.
std::vector<std::string> UpgradeData::CheckPlayable() const {
  std::vector<std::string> problems;
  CheckTiers(m_EngineUpgrades, "EngineUpgrades", problems);
  CheckTiers(m_SuspensionUpgrades, "SuspensionUpgrades", problems);
  CheckTiers(m_SteeringUpgrades, "SteeringUpgrades", problems);
  if (m_carsData.empty()) problems.push_back("/CarsData: no cars; the game needs at least one");
  if (m_carsData.size() > static_cast<size_t>(kMaxCars))
    problems.push_back(
        fmt::format("/CarsData: {} cars, more than the {} the shop can show", m_carsData.size(), kMaxCars));
  for (size_t i = 0; i < m_carsData.size(); ++i) {
    const CarData& car = m_carsData[i];
    struct Range {
      const char* type;
      int min, max;
      size_t tableSize;
    };
    const Range ranges[] = {
        {"Engine", car.Min_Upgrade_Engine(), car.Max_Upgrade_Engine(), m_EngineUpgrades.size()},
        {"Suspension", car.Min_Upgrade_Suspension(), car.Max_Upgrade_Suspension(), m_SuspensionUpgrades.size()},
        {"Steering", car.Min_Upgrade_Steering(), car.Max_Upgrade_Steering(), m_SteeringUpgrades.size()},
    };
    for (const Range& r : ranges) {
      // For an empty table this is -1, so every car's range is reported as well as the empty table
      // itself.
      const int last = static_cast<int>(r.tableSize) - 1;
      // The maximum is judged only once the minimum is valid, which gives at most one message per
      // range. With 5 tiers, a minimum of 5 is reported alone, while a range of 2..1 is reported
      // as a maximum that must lie from 2 to 4.
      if (r.min < 0 || r.min > last)
        problems.push_back(fmt::format("/CarsData/{}/Min_Upgrade_{}: {} is outside the {} tiers of its table", i,
                                       r.type, r.min, r.tableSize));
      else if (r.max < r.min || r.max > last)
        problems.push_back(
            fmt::format("/CarsData/{}/Max_Upgrade_{}: {} must lie from the minimum {} to the last tier {}", i, r.type,
                        r.max, r.min, last));
    }
    // Zero is accepted here, as it is for tier costs and opening levels; only negative values are
    // refused.
    if (car.UnlockCost() < 0)
      problems.push_back(fmt::format("/CarsData/{}/UnlockCost: {} is below 0", i, car.UnlockCost()));
    if (car.OpensOnLevel() < 0)
      problems.push_back(fmt::format("/CarsData/{}/OpensOnLevel: {} is below 0", i, car.OpensOnLevel()));
  }
  for (size_t i = 0; i < m_levelsCashData.size(); ++i) {
    const LevelCashData& row = m_levelsCashData[i];
    // One message covers all three fields, so a row with several negative values is listed once.
    if (row.CashOnPickup() < 0 || row.CashOnLevelFinish() < 0 || row.MinRangePickup() < 0)
      problems.push_back(fmt::format("/LevelsCashData/{}: a payout is below 0", i));
    // Equal bounds pass, which the 0 and 0 written by AssignCashRewards depend on. A negative
    // maximum is caught here whenever the minimum is not negative.
    if (row.MaxRangePickup() < row.MinRangePickup())
      problems.push_back(fmt::format("/LevelsCashData/{}/MaxRangePickup: {} is below MinRangePickup {}", i,
                                     row.MaxRangePickup(), row.MinRangePickup()));
  }
  return problems;
}
