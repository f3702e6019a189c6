#pragma once
// UpgradeData: the progression tables, one authored asset. Position in a table is identity: the
// tier index is what the store holds as a car's upgrade level, the car index is the number in its
// preference keys and the car id screens pass in events, the cash row index is the level number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progression/car_data.h"
#include "game/progression/tier_upgrades.h"

class UpgradeData {
 public:
  // Callers index the lists directly; they never add or remove records.
  std::vector<EngineUpgrade>& EngineUpgrades() { return m_EngineUpgrades; }
  std::vector<SuspensionUpgrade>& SuspensionUpgrades() { return m_SuspensionUpgrades; }
  std::vector<SteeringUpgrade>& SteeringUpgrades() { return m_SteeringUpgrades; }
  std::vector<CarData>& CarsData() { return m_carsData; }
  std::vector<LevelCashData>& LevelsCashData() { return m_levelsCashData; }
  const std::vector<EngineUpgrade>& EngineUpgrades() const { return m_EngineUpgrades; }
  const std::vector<SuspensionUpgrade>& SuspensionUpgrades() const { return m_SuspensionUpgrades; }
  const std::vector<SteeringUpgrade>& SteeringUpgrades() const { return m_SteeringUpgrades; }
  const std::vector<CarData>& CarsData() const { return m_carsData; }
  const std::vector<LevelCashData>& LevelsCashData() const { return m_levelsCashData; }

  // Renumbers every record by its position, in memory only.
  void UpdateUpgradeTiersAndNames();
  // Reloads every car's store-mirrored state, in roster order.
  void UpdateCarValues();

  // Reads the asset from JSON text. On malformed input returns nothing and sets `error` to a
  // message naming the source, the place in the document and what was expected.
  static std::optional<UpgradeData> Parse(std::string_view json, const std::string& sourceName, std::string& error);
  // Reads a file (relative paths under the assets folder); a missing or malformed file, or one
  // outside the limits of CheckPlayable, is a logged error and returns nothing. Other broken
  // authored rules (Validate) are logged as warnings.
  static std::optional<UpgradeData> LoadFile(const std::string& path);
  // The game's tables, "data/UpgradeData.json".
  static std::optional<UpgradeData> LoadDefault();

  static void Reflect(engine::RecordFields<UpgradeData>& f);

  // Authored-data rules the manager relies on (car tier ranges inside the tier tables, minimum
  // not above maximum); one message per broken rule, empty when all hold.
  std::vector<std::string> Validate() const;

  // Most tiers a table, and most cars the roster, may hold.
  static constexpr int kMaxTiers = 100;
  static constexpr int kMaxCars = 50;
  // The limits the game can live with (at least one tier of each type and one car, every car's
  // tier range inside its tables, no negative prices or payouts): one message per value outside
  // them, each naming its place ("/CarsData/2/Max_Upgrade_Engine: ..."). LoadFile refuses tables
  // with any.
  std::vector<std::string> CheckPlayable() const;

 private:
  std::vector<EngineUpgrade> m_EngineUpgrades;
  std::vector<SuspensionUpgrade> m_SuspensionUpgrades;
  std::vector<SteeringUpgrade> m_SteeringUpgrades;
  std::vector<CarData> m_carsData;
  std::vector<LevelCashData> m_levelsCashData;
};
