#pragma once
// ProgressionState: what the screens may read of the economy: the wallet, the selected car and
// its tiers, what the next tier costs and the roster. The upgrades manager is the one kind; the
// screens read through this and change things only through ProgressionRequests. Main thread only.
#include <vector>

#include "game/shared_types.h"

class CarData;

class ProgressionState {
 public:
  // The upgrades manager's state, or null while there is none (a screen then shows nothing of it).
  static ProgressionState* Current();

  virtual int Currency() const = 0;
  virtual int CurrentCar() const = 0;
  // The selected car's tiers.
  virtual int Upgrade_Engine() const = 0;
  virtual int Upgrade_Suspension() const = 0;
  virtual int Upgrade_Steering() const = 0;

  // What the selected car's next tier of that kind costs.
  virtual int GetUpgradeCost(UpgradeType type) const = 0;
  virtual bool IsMaxTier(UpgradeType type) const = 0;
  // Below the maximum and paid for by the wallet.
  virtual bool IsUpgradeable(UpgradeType type) const = 0;
  virtual bool IsDowngradeable(UpgradeType type) const = 0;

  // Null, with a logged error, for an index outside the roster.
  virtual CarData* GetCarInfo(int i) = 0;
  virtual std::vector<CarData*> GetAllCarsInfo() = 0;
  // A car is unlocked that is not yet bought (the menu's shop button shows a hint).
  virtual bool CheckNewUnlockNotPurchaseCars() const = 0;

 protected:
  ProgressionState() = default;
  ProgressionState(const ProgressionState&) = delete;
  ProgressionState& operator=(const ProgressionState&) = delete;
  virtual ~ProgressionState() = default;
};
