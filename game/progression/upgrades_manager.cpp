/*
 * Loads the wallet, the selected car and that car's three tiers from the preference store, and
 * changes them through rewards, upgrades and downgrades. GetCurrencyAndUpgrades is the load path:
 * it serves a pending reset and the first run, refreshes the car records, then checks the stored
 * car and tiers before keeping them. Upgrades and downgrades change a member, write it and reload,
 * so a change that is not written is lost at the next reload. Money passes through SetCurrency,
 * which holds it inside int, and StoreCurrency, which writes it and tells listeners after the
 * commit.
 */
#include "game/progression/upgrades_manager.h"

#include <fmt/format.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs_transaction.h"
#include "engine/runtime/scene_object.h"
#include "game/audio/audio_manager.h"
#include "game/framework/pref_store.h"
#include "game/progression/progression_keys.h"

using engine::Log;
namespace math = engine::math;
using Prefs = MGPrefStore;
using namespace progression_keys;

// Bounds an index read from the store to a table of count entries: 7 with a count of 5 gives 4 and
// a warning. An empty table gives 0, which is no valid index there, so a caller that indexes has
// to test for an empty table itself.
int ClampStoredIndex(int value, int count, std::string_view what) {
  if (count <= 0) return 0;
  const int clamped = math::Clamp(value, 0, count - 1);
  if (clamped != value) Log::Warning(fmt::format("{} {} is outside 0..{}; using {}", what, value, count - 1, clamped));
  return clamped;
}

namespace {
const char* TypeName(UpgradeType type) {
  switch (type) {
    case UpgradeType::Engine: return "Engine";
    case UpgradeType::Suspension: return "Suspension";
    case UpgradeType::Steering: return "Steering";
  }
  return "";
}

// The key includes the car, so each car keeps its own tiers. Pair it with the LevelOf member of
// the same type and with m_currentCar, since the members hold the selected car's tiers.
std::string UpgradeKey(UpgradeType type, int car) {
  switch (type) {
    case UpgradeType::Engine: return car_keys::UpgradeEngine(car);
    case UpgradeType::Suspension: return car_keys::UpgradeSuspension(car);
    case UpgradeType::Steering: return car_keys::UpgradeSteering(car);
  }
  return {};
}
}  // namespace

// --- life ---

ProgressionState* ProgressionState::Current() { return UpgradesManager::Instance.get(); }

void UpgradesManager::OnCreate() {
  if (!Instance)
    Instance = this;
  else
    Destroy(sceneObject());
  KeepAcrossLoads(sceneObject());
  // The tables must exist before the load below, which dereferences them without a test.
  if (!m_upgradeData) {
    Log::Error("UpgradesManager has no progression tables; using empty ones");
    m_upgradeData = std::make_shared<UpgradeData>();
  }
  GetCurrencyAndUpgrades();
  if (AssignValuesViaFormula) {
    AssignUpgradeDataValuesByFormula2(UpgradeType::Engine);
    AssignUpgradeDataValuesByFormula2(UpgradeType::Steering);
    AssignUpgradeDataValuesByFormula2(UpgradeType::Suspension);
    AssignCashRewardValuesByFormula();
  }
}

void UpgradesManager::OnEnabled() {
  // A second manager is on its way out (see OnCreate); it must not take the requests meanwhile.
  if (Instance.get() == this) StartReceiving();
}

void UpgradesManager::OnDisabled() { StopReceiving(); }

void UpgradesManager::OnFrame() {
  if (purchaseAllCars) {
    // Cleared first, so one setting of the switch runs the purchase once and not on each frame.
    purchaseAllCars = false;
    PurchaseAllCarsDebug();
  }
}

void UpgradesManager::PlayAudioOnce(AudioType type) {
  if (AudioManager::Instance) AudioManager::Instance->PlayAudioOnce(type);
}

void UpgradesManager::ReportUpgrade(UpgradeType type, int level) { TierBought.Raise(type, level); }

void UpgradesManager::ReportCarSelected(int carNumber) { CarUnlocked.Raise(carNumber); }

// --- load, reset, first run ---

void UpgradesManager::GetCurrencyAndUpgrades() {
  {
    // A reset and the first-run setup are one save each: half of one would leave no car owned.
    engine::PrefsTransaction setup;
    // The order matters: clearing drops the first-run flag that the next line reads, so a reset is
    // followed at once by the setup that gives car 0 back.
    if (Prefs::GetBool(kResetUpgradeData, false)) ClearUpgradeData();
    if (!Prefs::GetBool(kFirstRunDone, false)) FirstRunSetup();
  }
  // Comes before OwnedCarOr and SelectedCar are used, because the ownership test reads Purchased()
  // from these records.
  m_upgradeData->UpdateCarValues();
  const int before = m_currency;
  m_currency = Prefs::GetInt(kCurrency, 0);
  // An operation of this class has already set the member when it reloads: after paying 200 out of
  // 500 both sides are 300, so nothing is raised twice. The first load is left out because the
  // member's initial 0 is not an earlier balance.
  if (m_loadedOnce && m_currency != before) CurrencyChanged.Raise(m_currency);
  m_currentCar = OwnedCarOr(Prefs::GetInt(kCurrentCar, 0));
  // Set after OwnedCarOr, which reads it. On the first load m_currentCar is still its initial 0,
  // and a stored 0 must not pass merely because it equals that.
  m_loadedOnce = true;
  const CarData* car = SelectedCar();
  if (!car) {
    m_upgrade_engine = m_upgrade_suspension = m_upgrade_steering = 0;
    return;
  }
  // A tier that was never stored starts at the car's minimum. StoredTier takes its range from the
  // selected car, so m_currentCar has to be settled by now.
  m_upgrade_engine =
      StoredTier(UpgradeType::Engine, Prefs::GetInt(car_keys::UpgradeEngine(m_currentCar), car->Min_Upgrade_Engine()),
                 "Stored engine tier");
  m_upgrade_suspension = StoredTier(
      UpgradeType::Suspension, Prefs::GetInt(car_keys::UpgradeSuspension(m_currentCar), car->Min_Upgrade_Suspension()),
      "Stored suspension tier");
  m_upgrade_steering = StoredTier(UpgradeType::Steering,
                                  Prefs::GetInt(car_keys::UpgradeSteering(m_currentCar), car->Min_Upgrade_Steering()),
                                  "Stored steering tier");
}

// Tries the stored car if owned, then the car already selected in this run, then the first owned
// car. With cars 1 and 2 owned out of 5, a stored 7 gives 1. The replacement is only returned, not
// written to the store.
int UpgradesManager::OwnedCarOr(int stored) const {
  const auto& cars = m_upgradeData->CarsData();
  const int count = static_cast<int>(cars.size());
  if (stored >= 0 && stored < count && cars[static_cast<size_t>(stored)].Purchased()) return stored;
  // The developer panel steps through every car on purpose; what it chose stays.
  if (stored == m_currentCar && stored >= 0 && stored < count && m_loadedOnce) return stored;
  // A damaged or hand-edited store must not hand the player a car they never bought.
  int owned = 0;
  while (owned < count && !cars[static_cast<size_t>(owned)].Purchased()) ++owned;
  // With no owned car the answer is 0; if the roster is empty as well, SelectedCar turns that into
  // null.
  if (owned == count) owned = 0;
  if (count > 0) Log::Warning(fmt::format("Stored car {} is not a car the player owns; using car {}", stored, owned));
  return owned;
}

// Keeps a stored tier between the selected car's minimum and maximum: with a range of 1..3, a
// stored 6 gives 3.
int UpgradesManager::StoredTier(UpgradeType type, int stored, std::string_view what) const {
  const int lo = math::Max(0, MinTierOf(type)), hi = MaxTierOf(type);
  // An empty table makes the maximum -1, and a car may have a minimum above its reachable maximum.
  // Such a range cannot bound anything, so only the table's size does.
  if (hi < lo) return ClampStoredIndex(stored, TableSize(type), what);
  const int tier = math::Clamp(stored, lo, hi);
  if (tier != stored)
    Log::Warning(fmt::format("{} {} is outside the car's tiers {}..{}; using {}", what, stored, lo, hi, tier));
  return tier;
}

void UpgradesManager::ClearUpgradeData() {
  // Drops the request itself, or each later load would wipe the progress again.
  Prefs::SetBool(kResetUpgradeData, false);
  Prefs::SetBool(kFirstRunDone, false);
  Prefs::SetInt(kCurrency, 0);
  const auto& cars = m_upgradeData->CarsData();
  for (size_t i = 0; i < cars.size(); ++i) {
    const int car = static_cast<int>(i);
    Prefs::SetBool(car_keys::Purchased(car), false);
    Prefs::SetBool(car_keys::Unlocked(car), false);
    // Tiers return to the car's own minimum, not to 0, the same value the load uses for a key that
    // is not stored.
    Prefs::SetInt(car_keys::UpgradeEngine(car), cars[i].Min_Upgrade_Engine());
    Prefs::SetInt(car_keys::UpgradeSuspension(car), cars[i].Min_Upgrade_Suspension());
    Prefs::SetInt(car_keys::UpgradeSteering(car), cars[i].Min_Upgrade_Steering());
  }
}

void UpgradesManager::FirstRunSetup() {
  m_upgradeData->UpdateUpgradeTiersAndNames();
  Prefs::SetBool(kFirstRunDone, true);
  Prefs::SetBool(car_keys::Purchased(0), true);
  Prefs::SetBool(car_keys::Unlocked(0), true);
  Prefs::SetInt(kCurrentCar, 0);
  // Car 0 is already open, so the next one is 1; UnlockCar moves this number on by one per unlock.
  Prefs::SetInt(kNextCarToUnlock, 1);
}

void UpgradesManager::LogUpgradeData() const {
  Log::Info("Currency: " + std::to_string(m_currency));
  Log::Info("Upgrade_Engine: " + std::to_string(m_upgrade_engine));
  Log::Info("Upgrade_Suspension: " + std::to_string(m_upgrade_suspension));
  Log::Info("Upgrade_Steering: " + std::to_string(m_upgrade_steering));
}

// Sets both flags for each car in one save and charges nothing. Both are needed, because SelectCar
// asks for unlocked and purchased.
void UpgradesManager::PurchaseAllCarsDebug() {
  engine::PrefsTransaction all;
  for (size_t i = 0; i < m_upgradeData->CarsData().size(); ++i) {
    Prefs::SetBool(car_keys::Unlocked(static_cast<int>(i)), true);
    Prefs::SetBool(car_keys::Purchased(static_cast<int>(i)), true);
  }
}

// --- wallet ---

void UpgradesManager::SetCurrency(long long value) {
  // A stored wallet near the integer limits must not overflow when money is added.
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Takes a 64-bit value so that callers can add before the bound applies: 2147483600 plus 100
  // becomes 2147483647 instead of wrapping. The lower bound is int's minimum, not 0; whether a
  // purchase is affordable is tested by the code that spends.
  m_currency = static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

void UpgradesManager::StoreCurrency() {
  Prefs::SetInt(kCurrency, m_currency);
  // The balance is read when the callback runs, not now, so listeners get the member's value at
  // commit time. The Ref covers a manager destroyed before then.
  engine::PrefsTransaction::AfterCommit([self = engine::Ref<UpgradesManager>(this)] {
    if (self) CurrencyChanged.Raise(self->m_currency);
  });
}

void UpgradesManager::AddCurrency(int value) {
  SetCurrency(static_cast<long long>(m_currency) + value);
  StoreCurrency();
  LogUpgradeData();
}

// Pays a coin or a level finish. Inside the cash table the row decides; any other level number,
// negative ones included, uses the formula. Tripling applies to the finish only, so a finish of
// 200 pays 600 while a pickup ignores the flag.
void UpgradesManager::AddCurrency(CashType type, int levelNo, bool withMultiplier) {
  const long long multiplier = withMultiplier ? 3 : 1;
  const auto& rows = m_upgradeData->LevelsCashData();
  long long gain = 0;
  if (levelNo >= 0 && levelNo < static_cast<int>(rows.size())) {
    const LevelCashData& row = rows[static_cast<size_t>(levelNo)];
    if (type == CashType::Pickup)
      gain = static_cast<long long>(row.CashOnPickup()) +
             engine::Random::Range(row.MinRangePickup(), row.MaxRangePickup());
    else
      gain = static_cast<long long>(row.CashOnLevelFinish()) * multiplier;
  } else {
    const int reward = upgrade_formulas::LevelRewardByFormula(levelNo, m_baseLevelReward, m_incrementLevelReward);
    // A coin past the table is a fraction of that level's finish reward: a reward of 300 with a
    // multiplier of 0.5 pays 150.
    if (type == CashType::Pickup)
      gain = math::RoundToInt(static_cast<float>(reward) * m_pickupsRewardMultiplier);
    else
      gain = static_cast<long long>(reward) * multiplier;
  }
  SetCurrency(m_currency + gain);
  StoreCurrency();
  // No state lines here: a coin is picked up every second or so, and the lines would bury
  // everything else a session logs.
}

// Gives the untripled amount that AddCurrency pays for the same level. Both use the same row test
// and formula; change them together, or the amount reported will differ from the amount paid.
int UpgradesManager::GetLevelFinishRewardInfo(int levelNo) const {
  const auto& rows = m_upgradeData->LevelsCashData();
  if (levelNo >= 0 && levelNo < static_cast<int>(rows.size()))
    return rows[static_cast<size_t>(levelNo)].CashOnLevelFinish();
  return upgrade_formulas::LevelRewardByFormula(levelNo, m_baseLevelReward, m_incrementLevelReward);
}

// --- tiers ---

int* UpgradesManager::LevelOf(UpgradeType type) {
  switch (type) {
    case UpgradeType::Engine: return &m_upgrade_engine;
    case UpgradeType::Suspension: return &m_upgrade_suspension;
    case UpgradeType::Steering: return &m_upgrade_steering;
  }
  return nullptr;
}

// The flag separates a real tier 0 from a type that has none, as both return 0.
int UpgradesManager::LevelOf(UpgradeType type, bool& known) const {
  known = true;
  switch (type) {
    case UpgradeType::Engine: return m_upgrade_engine;
    case UpgradeType::Suspension: return m_upgrade_suspension;
    case UpgradeType::Steering: return m_upgrade_steering;
  }
  known = false;
  return 0;
}

int UpgradesManager::TableSize(UpgradeType type) const {
  switch (type) {
    case UpgradeType::Engine: return static_cast<int>(m_upgradeData->EngineUpgrades().size());
    case UpgradeType::Suspension: return static_cast<int>(m_upgradeData->SuspensionUpgrades().size());
    case UpgradeType::Steering: return static_cast<int>(m_upgradeData->SteeringUpgrades().size());
  }
  return 0;
}

// A record holds the price of leaving its tier: at tier 2 the price on record 2 is paid and the
// car moves to tier 3. The 0 outside the table means that there is no price, not that the step is
// free, so test IsMaxTier first.
int UpgradesManager::CostAt(UpgradeType type, int tier) const {
  if (tier < 0 || tier >= TableSize(type)) return 0;
  const auto t = static_cast<size_t>(tier);
  switch (type) {
    case UpgradeType::Engine: return m_upgradeData->EngineUpgrades()[t].UpgradeCost();
    case UpgradeType::Suspension: return m_upgradeData->SuspensionUpgrades()[t].UpgradeCost();
    case UpgradeType::Steering: return m_upgradeData->SteeringUpgrades()[t].UpgradeCost();
  }
  return 0;
}

// The highest tier the selected car can reach: a car maximum of 9 with 5 records gives 4. No car
// or an empty table gives -1, which any tier from 0 up already meets, so upgrades are refused.
int UpgradesManager::MaxTierOf(UpgradeType type) const {
  const CarData* car = SelectedCar();
  if (!car) return -1;
  int max = 0;
  switch (type) {
    case UpgradeType::Engine: max = car->Max_Upgrade_Engine(); break;
    case UpgradeType::Suspension: max = car->Max_Upgrade_Suspension(); break;
    case UpgradeType::Steering: max = car->Max_Upgrade_Steering(); break;
  }
  // A car authored with a maximum past its table never climbs out of the table.
  return math::Min(max, TableSize(type) - 1);
}

int UpgradesManager::MinTierOf(UpgradeType type) const {
  const CarData* car = SelectedCar();
  if (!car) return 0;
  switch (type) {
    case UpgradeType::Engine: return car->Min_Upgrade_Engine();
    case UpgradeType::Suspension: return car->Min_Upgrade_Suspension();
    case UpgradeType::Steering: return car->Min_Upgrade_Steering();
  }
  return 0;
}

// Buys the next tier of the selected car. Both refusals come before anything changes, so a refused
// request leaves coins, tier and store as they were.
void UpgradesManager::DoUpgrade(UpgradeType type) {
  int* level = LevelOf(type);
  if (!level) return;
  if (*level >= MaxTierOf(type)) {
    Log::Warning(fmt::format("ERROR: {} upgraded to MAX!", TypeName(type)));
    return;
  }
  const int cost = CostAt(type, *level);
  // A balance equal to the price is enough and leaves 0.
  if (m_currency < cost) {
    Log::Warning("ERROR: Insufficient currency for upgrade!");
    return;
  }
  {
    // The coins and the tier they buy are one save.
    engine::PrefsTransaction purchase;
    SetCurrency(static_cast<long long>(m_currency) - cost);
    *level += 1;
    // The tier is copied into the callback, since the member behind the pointer may have been
    // reloaded by the time it runs.
    engine::PrefsTransaction::AfterCommit([self = engine::Ref<UpgradesManager>(this), type, tier = *level] {
      if (self) self->ReportUpgrade(type, tier);
    });
    StoreCurrency();
    Prefs::SetInt(UpgradeKey(type, m_currentCar), *level);
  }
  Log::Info(fmt::format("{} Upgraded!", TypeName(type)));
  PlayAudioOnce(AudioType::UpgradeCar);
  // Stands after the transaction's block, so that it reads the coins and the tier once both are
  // written.
  GetCurrencyAndUpgrades();
  LogUpgradeData();
  // Announces the bought tier to the driven car, and also forgets the tune areas it was inside.
  UpdateCurrentUpgradeState();
}

// Lowers the tier by one without giving coins back. The inner Max keeps the upper bound at 0 for
// an empty table, where size - 1 would put it below the lower bound.
void UpgradesManager::DoDowngrade(UpgradeType type) {
  if (int* level = LevelOf(type)) {
    *level = math::Clamp(*level - 1, 0, math::Max(TableSize(type) - 1, 0));
    // With an empty roster m_currentCar names no car, so no key is written.
    if (SelectedCar()) Prefs::SetInt(UpgradeKey(type, m_currentCar), *level);
    Log::Info(fmt::format("{} downgraded to: {}", TypeName(type), *level));
  }
  GetCurrencyAndUpgrades();
  LogUpgradeData();
  UpdateCurrentUpgradeState();
}

int UpgradesManager::GetUpgradeCost(UpgradeType type) const {
  bool known = false;
  const int level = LevelOf(type, known);
  return known ? CostAt(type, level) : 0;
}

// Also true when no car is selected, because the maximum is then -1.
bool UpgradesManager::IsMaxTier(UpgradeType type) const {
  bool known = false;
  const int level = LevelOf(type, known);
  return known && level >= MaxTierOf(type);
}

// Applies the same two tests as DoUpgrade, a tier below the maximum and enough coins, so a screen
// can offer exactly what a request would accept. Keep the two in step.
bool UpgradesManager::IsUpgradeable(UpgradeType type) const {
  bool known = false;
  LevelOf(type, known);
  return known && !IsMaxTier(type) && m_currency >= GetUpgradeCost(type);
}

// Strictly above the minimum: with a minimum of 1, tier 1 gives false and tier 2 gives true.
bool UpgradesManager::IsDowngradeable(UpgradeType type) const {
  bool known = false;
  const int level = LevelOf(type, known);
  return known && level > MinTierOf(type);
}

namespace {
// Bounds the tier without a warning: tier 6 in a table of 4 gives record 3. The pointer leads into
// the vector, so it lasts only while the table keeps its storage.
template <class T>
const T* RecordAt(const std::vector<T>& table, int tier) {
  if (table.empty()) return nullptr;
  return &table[static_cast<size_t>(math::Clamp(tier, 0, static_cast<int>(table.size()) - 1))];
}
}  // namespace

const EngineUpgrade* UpgradesManager::GetCurrentEngineUpgradeData() const {
  return RecordAt(m_upgradeData->EngineUpgrades(), m_upgrade_engine);
}
const SuspensionUpgrade* UpgradesManager::GetCurrentSuspensionUpgradeData() const {
  return RecordAt(m_upgradeData->SuspensionUpgrades(), m_upgrade_suspension);
}
const SteeringUpgrade* UpgradesManager::GetCurrentSteeringUpgradeData() const {
  return RecordAt(m_upgradeData->SteeringUpgrades(), m_upgrade_steering);
}
