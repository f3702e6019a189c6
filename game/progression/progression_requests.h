#pragma once
// ProgressionRequests: what the modules above progression may ask of the economy. The screens,
// the level and the car call it instead of touching the wallet, tiers or roster themselves; the
// enabled upgrades manager serves it. While none is enabled (a screen shown on its own, a scene
// being torn down) a request is dropped, as an unheard channel would drop it.
#include "game/shared_types.h"

class ProgressionRequests {
 public:
  // The enabled receiver, or a sink that drops every request.
  static ProgressionRequests& Target();

  // Reread the wallet and the selected car's tiers from the store.
  virtual void Reload() = 0;
  // Add a raw amount to the wallet (the developer panel's button).
  virtual void AddCoins(int amount) = 0;
  // Pay the reward of a level: a coin's pickup pay or the finish pay (tripled when claimed so).
  virtual void AddReward(CashType type, int levelNo, bool tripled) = 0;
  // Buy the next tier of the selected car, paying its cost; nothing happens past the car's
  // maximum or without the coins.
  virtual void BuyTier(UpgradeType type) = 0;
  // Step a tier down without a refund (the developer panel).
  virtual void LowerTier(UpgradeType type) = 0;
  // Select the car this many places along the roster, wrapping (the developer panel).
  virtual void StepCar(int offset) = 0;
  // Select an owned car by its index.
  virtual void SelectCar(int car) = 0;
  // Mark an unlocked car as seen, so it is no longer offered as news.
  virtual void MarkCarSeen(int car) = 0;
  // Unlock a car once the player's level has reached it.
  virtual void UnlockCar(int car) = 0;
  // Buy an unlocked car, paying its price.
  virtual void PurchaseCar(int car) = 0;
  // Announce the selected car's tiers again (a car was spawned and asks for them).
  virtual void AnnounceCurrentTiers() = 0;

 protected:
  ProgressionRequests() = default;
  ProgressionRequests(const ProgressionRequests&) = delete;
  ProgressionRequests& operator=(const ProgressionRequests&) = delete;
  // A receiver going away gives its place back.
  virtual ~ProgressionRequests();

  // Take the receiver's place; the one before is kept and returns when this one stops.
  void StartReceiving();
  void StopReceiving();

 private:
  ProgressionRequests* m_before = nullptr;
  bool m_receiving = false;
};

// Answers every request by doing nothing: the sink while no manager is enabled, and a base for
// stand-ins that care about a few requests only.
class IgnoredRequests : public ProgressionRequests {
 public:
  void Reload() override {}
  void AddCoins(int) override {}
  void AddReward(CashType, int, bool) override {}
  void BuyTier(UpgradeType) override {}
  void LowerTier(UpgradeType) override {}
  void StepCar(int) override {}
  void SelectCar(int) override {}
  void MarkCarSeen(int) override {}
  void UnlockCar(int) override {}
  void PurchaseCar(int) override {}
  void AnnounceCurrentTiers() override {}
};
