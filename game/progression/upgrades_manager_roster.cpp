// The car roster: unlocking, looking at, purchasing and selecting cars, and the progress towards
// the next car.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs_transaction.h"
#include "game/framework/pref_store.h"
#include "game/progression/progression_keys.h"
#include "game/progression/upgrades_manager.h"

using engine::Log;
using Prefs = MGPrefStore;
using namespace progression_keys;

namespace {
// Logged when the stored number has passed the last index, which is where the unlock of the last
// car leaves it.
constexpr const char* kPastLastCar = "YOU'RE GETTING AN ERROR RIGHT ABOUT NOW";
}

// Null when the index is outside the roster, as the 0 kept for an empty roster is. Callers test
// for it before reading tiers or ranges.
CarData* UpgradesManager::SelectedCar() {
  auto& cars = m_upgradeData->CarsData();
  if (m_currentCar < 0 || m_currentCar >= static_cast<int>(cars.size())) return nullptr;
  return &cars[static_cast<size_t>(m_currentCar)];
}

// Borrows the other overload, which changes nothing, and makes its result const again.
const CarData* UpgradesManager::SelectedCar() const { return const_cast<UpgradesManager*>(this)->SelectedCar(); }

// The gate in front of direct indexing by a number from outside; the operation's name goes into
// the log line.
bool UpgradesManager::ValidCar(int i, const char* operation) const {
  const int cars = static_cast<int>(m_upgradeData->CarsData().size());
  if (i >= 0 && i < cars) return true;
  Log::Error(fmt::format("{}: car {} is not in the roster of {} cars", operation, i, cars));
  return false;
}

// An index into the roster that equals its size once all cars are unlocked: with 5 cars, 4 means
// that the last is still to come and 5 that none is. IsLastCarUnlocked relies on this.
int UpgradesManager::NextCarToUnlock() const { return Prefs::GetInt(kNextCarToUnlock, 0); }

CarData* UpgradesManager::GetCarInfo(int i) {
  if (!ValidCar(i, "GetCarInfo")) return nullptr;
  return &m_upgradeData->CarsData()[static_cast<size_t>(i)];
}

CarData* UpgradesManager::GetNextCarInfo() {
  auto& cars = m_upgradeData->CarsData();
  if (cars.empty()) return nullptr;
  const int next = NextCarToUnlock();
  const int last = static_cast<int>(cars.size()) - 1;
  if (next > last) {
    Log::Warning(kPastLastCar);
    return &cars.back();
  }
  // Past-the-end numbers are dealt with above, so the clamp only acts on a negative one, giving
  // car 0 and a warning.
  return &cars[static_cast<size_t>(ClampStoredIndex(next, last + 1, "Stored next car to unlock"))];
}

std::vector<CarData*> UpgradesManager::GetAllCarsInfo() {
  std::vector<CarData*> out;
  for (CarData& car : m_upgradeData->CarsData()) out.push_back(&car);
  return out;
}

// A car counts as new until it is bought or marked by CheckCar; one such car is enough.
bool UpgradesManager::CheckNewUnlockNotPurchaseCars() const {
  for (const CarData& car : m_upgradeData->CarsData())
    if (car.Unlocked() && !car.Purchased() && !car.Checked()) return true;
  return false;
}

// Gives a fraction, not a percentage. With the previous car opening on level 5 and the next on
// level 10, level 7 gives 2 / 5 = 0.4. It is not clamped: level 3 gives -0.4 and level 12 gives
// 1.4.
float UpgradesManager::GetPercentProgressToNextUnlock(int currentLevel) const {
  const auto& cars = m_upgradeData->CarsData();
  int next = NextCarToUnlock();
  if (next > static_cast<int>(cars.size()) - 1) {
    Log::Warning(kPastLastCar);
    // A marker for "no next car", not a progress value; callers have to test for it before they
    // show the number.
    return -99999.0f;
  }
  if (currentLevel < 1) return 0.0f;
  // Progress runs from the car before the next one; car 0 has none before it.
  if (next < 1) {
    Log::Warning(fmt::format("Stored next car to unlock {} is below 1; using 1", next));
    next = 1;
  }
  // Taken as float so that the division below keeps its fraction; in integers 2 / 5 would be 0.
  // The formula needs the two opening levels to differ.
  const float from = static_cast<float>(cars[static_cast<size_t>(next - 1)].OpensOnLevel());
  const float to = static_cast<float>(cars[static_cast<size_t>(next)].OpensOnLevel());
  return (static_cast<float>(currentLevel) - from) / (to - from);
}

bool UpgradesManager::IsLastCarUnlocked() const {
  return NextCarToUnlock() > static_cast<int>(m_upgradeData->CarsData().size()) - 1;
}

// Opens a car once the stored level number has reached the car's opening level. The stored next
// car moves on by one rather than to i + 1, so it matches the roster only if cars are unlocked in
// order: unlocking car 2 while it is 2 makes it 3.
void UpgradesManager::UnlockCar(int i) {
  if (!ValidCar(i, "UnlockCar")) return;
  const CarData& car = m_upgradeData->CarsData()[static_cast<size_t>(i)];
  if (Prefs::GetInt(kLevelNumber, 1) >= car.OpensOnLevel()) {
    // Half an unlock would unlock the car again next time and skip the one after it.
    engine::PrefsTransaction unlock;
    Prefs::SetBool(car_keys::Unlocked(i), true);
    Prefs::SetInt(kNextCarToUnlock, Prefs::GetInt(kNextCarToUnlock, 0) + 1);
  }
  GetCurrencyAndUpgrades();
}

void UpgradesManager::CheckCar(int i) {
  if (!ValidCar(i, "CheckCar")) return;
  // A locked car is not marked, so it still counts as new when it unlocks later.
  if (m_upgradeData->CarsData()[static_cast<size_t>(i)].Unlocked()) Prefs::SetBool(car_keys::Checked(i), true);
  GetCurrencyAndUpgrades();
}

void UpgradesManager::PurchaseCar(int i) {
  if (!ValidCar(i, "PurchaseCar")) return;
  const CarData& car = m_upgradeData->CarsData()[static_cast<size_t>(i)];
  // The subtraction is done in 64 bits so that it cannot wrap, and a balance equal to the price
  // passes with 0 left.
  if (car.Unlocked() && static_cast<long long>(m_currency) - car.UnlockCost() >= 0) {
    engine::PrefsTransaction purchase;  // the car and its price are one save
    Prefs::SetBool(car_keys::Purchased(i), true);
    // The purchase spends the car's price: the lowered balance is stored before the reload.
    SetCurrency(static_cast<long long>(m_currency) - car.UnlockCost());
    StoreCurrency();
  }
  PlayAudioOnce(AudioType::PurchasedCar);
  GetCurrencyAndUpgrades();
}

void UpgradesManager::SelectCar(int i) {
  // The store is asked first and ValidCar last, so a roster error is logged only for a number
  // whose flags are both set. A refused car leaves m_currentCar alone; the steps below then
  // confirm the car already selected.
  if (Prefs::GetBool(car_keys::Unlocked(i), false) && Prefs::GetBool(car_keys::Purchased(i), false) &&
      ValidCar(i, "SelectCar"))
    m_currentCar = i;
  Prefs::SetInt(kCurrentCar, m_currentCar);
  if (const CarData* car = SelectedCar()) {
    // The members take the new car's tiers before CarSelected is raised, so a listener that asks
    // the manager does not get the previous car's tiers.
    m_upgrade_engine = ClampStoredIndex(car->Current_Upgrade_Engine(), TableSize(UpgradeType::Engine), "Engine tier");
    m_upgrade_suspension =
        ClampStoredIndex(car->Current_Upgrade_Suspension(), TableSize(UpgradeType::Suspension), "Suspension tier");
    m_upgrade_steering =
        ClampStoredIndex(car->Current_Upgrade_Steering(), TableSize(UpgradeType::Steering), "Steering tier");
  }
  CarSelected.Raise();
  PlayAudioOnce(AudioType::SwapCar);
  engine::PrefsTransaction::AfterCommit([self = engine::Ref<UpgradesManager>(this), i] {
    if (self) self->ReportCarSelected(i + 1);
  });
  UpdateCurrentUpgradeState();
}

void UpgradesManager::SwapCarIncrement(int i) {
  const long long cars = static_cast<long long>(m_upgradeData->CarsData().size());
  if (cars == 0) return;
  // Wraps in both directions. With 5 cars, a step of -1 from car 0 gives -1 % 5 = -1, then (-1 +
  // 5) % 5 = 4; without the added count the index would stay negative. The 64-bit sum keeps a
  // large offset from overflowing.
  m_currentCar = static_cast<int>(((static_cast<long long>(m_currentCar) + i) % cars + cars) % cars);
  // Ownership is not asked for here. Store and member agree before the reload below, and that is
  // what makes OwnedCarOr keep a car the player has not bought.
  Prefs::SetInt(kCurrentCar, m_currentCar);
  // Never null here: the roster is not empty and the wrapped index lies inside it.
  const CarData& car = *SelectedCar();
  m_upgrade_engine = ClampStoredIndex(car.Current_Upgrade_Engine(), TableSize(UpgradeType::Engine), "Engine tier");
  m_upgrade_suspension =
      ClampStoredIndex(car.Current_Upgrade_Suspension(), TableSize(UpgradeType::Suspension), "Suspension tier");
  m_upgrade_steering =
      ClampStoredIndex(car.Current_Upgrade_Steering(), TableSize(UpgradeType::Steering), "Steering tier");
  CarSelected.Raise();
  UpdateCurrentUpgradeState();
}
