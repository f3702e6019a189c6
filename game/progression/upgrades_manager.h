#pragma once
// UpgradesManager: the single owner of the wallet, the selected car and that car's tiers. It loads
// them from the preference store on creation, writes every change back at once and reloads after
// each operation, so memory equals the store between operations. Screens never change this
// state: they ask through ProgressionRequests, which the manager serves while it is enabled.
//
// Sections of the implementation: upgrades_manager.cpp (life, load, reset, wallet, tiers),
// upgrades_manager_roster.cpp (cars), upgrades_manager_tuning.cpp (formulas, announcements).
#include <memory>
#include <vector>

#include "engine/core/channel.h"
#include "engine/core/curve.h"
#include "engine/core/vector2.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/progression/progression_requests.h"
#include "game/progression/progression_state.h"
#include "game/progression/upgrade_data.h"
#include "game/progression/upgrade_formulas.h"
#include "game/shared_types.h"

class PerformanceTuneArea;

class UpgradesManager : public engine::Script, public ProgressionRequests, public ProgressionState {
 public:
  static inline engine::Ref<UpgradesManager> Instance;
  // The tier records the driven car should use: a table's own records or a tune area's copies.
  static inline engine::Channel<const EngineUpgrade&, const SuspensionUpgrade&, const SteeringUpgrade&>
      AnnounceCurrentUpgradeState;
  // The selected car changed or was confirmed; raised before the new tiers are announced.
  static inline engine::Channel<> CarSelected;
  // A tier was bought and saved: its type and the car's new tier. Raised after the commit, for
  // the modules above (analytics) that progression does not know.
  static inline engine::Channel<UpgradeType, int> TierBought;
  // A car was chosen and saved: its number, counted from 1. Raised after the commit.
  static inline engine::Channel<int> CarUnlocked;
  // The wallet was earned into or spent from and saved: the new balance. Raised after the commit
  // and when a reload finds another balance in the store (a reset); wallets and labels listen.
  static inline engine::Channel<int> CurrencyChanged;

  // --- authored; a scene recipe sets these inside the construction batch, before OnCreate ---
  std::shared_ptr<UpgradeData> m_upgradeData;
  // Fill the tier tables and the cash table by formula on creation.
  bool AssignValuesViaFormula = false;
  // Developer switch: set while running to unlock and purchase every car on the next frame.
  bool purchaseAllCars = false;
  // Shapes over the tiers, t = 0 at the first tier and 1 at the last.
  engine::Curve m_torqueCurve;
  engine::Curve m_maxSpeedCurve;
  engine::Curve m_steeringCurve;
  engine::Curve m_angleCurve;
  engine::Curve m_springsCurve;  // the springs are fixed; kept for authoring only
  engine::Curve m_stiffnessCurveFront;
  engine::Curve m_stiffnessCurveSide;
  // Value ranges: x at curve output 0, y at curve output 1.
  engine::Vector2 m_torqueValues;          // newton-metres
  engine::Vector2 m_speedValues;           // km/h
  engine::Vector2 m_steeringValues;        // steering sensitivity
  engine::Vector2 m_angleValues;           // degrees
  engine::Vector2 m_stiffnessFrontValues;  // tyre friction multiplier
  engine::Vector2 m_stiffnessSideValues;   // tyre friction multiplier
  // Level rewards past the cash table (and of formula rows from 4 on): base + level * increment.
  int m_baseLevelReward = 0;
  int m_incrementLevelReward = 0;
  // Coin pay past the cash table, as a fraction of the level-finish reward.
  float m_pickupsRewardMultiplier = 0.0f;

  // --- state ---
  int Currency() const override { return m_currency; }
  int CurrentCar() const override { return m_currentCar; }
  int Upgrade_Engine() const override { return m_upgrade_engine; }
  int Upgrade_Suspension() const override { return m_upgrade_suspension; }
  int Upgrade_Steering() const override { return m_upgrade_steering; }
  UpgradeData& upgradeData() { return *m_upgradeData; }

  // --- wallet and tiers ---
  int GetLevelFinishRewardInfo(int levelNo) const;
  int GetUpgradeCost(UpgradeType type) const override;
  bool IsMaxTier(UpgradeType type) const override;
  bool IsUpgradeable(UpgradeType type) const override;
  bool IsDowngradeable(UpgradeType type) const override;
  // The tier records at the manager's levels (the records themselves); null when the table is empty.
  const EngineUpgrade* GetCurrentEngineUpgradeData() const;
  const SuspensionUpgrade* GetCurrentSuspensionUpgradeData() const;
  const SteeringUpgrade* GetCurrentSteeringUpgradeData() const;

  // --- cars ---
  // Null, with a logged error, for an index outside the roster.
  CarData* GetCarInfo(int i) override;
  // The car at "Next_Car_To_Unlock"; past the last car, the last car after a logged line.
  CarData* GetNextCarInfo();
  std::vector<CarData*> GetAllCarsInfo() override;
  bool CheckNewUnlockNotPurchaseCars() const override;
  float GetPercentProgressToNextUnlock(int currentLevel) const;
  bool IsLastCarUnlocked() const;

  // --- requests ---
  void Reload() override { GetCurrencyAndUpgrades(); }
  void AddCoins(int amount) override { AddCurrency(amount); }
  void AddReward(CashType type, int levelNo, bool tripled) override { AddCurrency(type, levelNo, tripled); }
  void BuyTier(UpgradeType type) override { DoUpgrade(type); }
  void LowerTier(UpgradeType type) override { DoDowngrade(type); }
  void StepCar(int offset) override { SwapCarIncrement(offset); }
  void SelectCar(int i) override;
  void MarkCarSeen(int car) override { CheckCar(car); }
  void UnlockCar(int i) override;
  void PurchaseCar(int i) override;
  void AnnounceCurrentTiers() override { UpdateCurrentUpgradeState(); }

  // --- formulas and announcements ---
  void AssignUpgradeDataValuesByFormula2(UpgradeType type);
  void AssignCashRewardValuesByFormula();
  void AssignUpgradeDataValuesByFormula(UpgradeType type);
  void UpdateCurrentUpgradeState();
  // A tune area is left: re-announce the last area still active, or the normal tiers.
  void UpdateCurrentUpgradeState(PerformanceTuneArea* tuner);
  // A tune area is entered: announce its temporary tiers.
  void SetTempUpgradeState(const EngineUpgrade& engineData, const SuspensionUpgrade& suspensionData,
                           const SteeringUpgrade& steeringData, PerformanceTuneArea* tuner);
  const std::vector<engine::Ref<PerformanceTuneArea>>& currentPerformanceTuners() const {
    return m_currentPerformanceTuners;
  }
  static float FindPercentage(float current, float min, float max);

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 protected:
  // Effects outside progression, overridable so tests can watch them without sound or analytics.
  // The reports raise TierBought and CarUnlocked.
  virtual void PlayAudioOnce(AudioType type);
  virtual void ReportUpgrade(UpgradeType type, int level);
  virtual void ReportCarSelected(int carNumber);

 private:
  void GetCurrencyAndUpgrades();
  void ClearUpgradeData();
  void FirstRunSetup();
  void LogUpgradeData() const;
  void PurchaseAllCarsDebug();

  void AddCurrency(int value);
  void AddCurrency(CashType type, int levelNo, bool withMultiplier);
  void DoUpgrade(UpgradeType type);
  void DoDowngrade(UpgradeType type);

  void CheckCar(int i);
  void SwapCarIncrement(int i);

  void AnnounceNormalState();
  void AnnounceTiers(int engineTier, int suspensionTier, int steeringTier);

  // The selected car's record; null when the roster is empty.
  CarData* SelectedCar();
  const CarData* SelectedCar() const;
  bool ValidCar(int i, const char* operation) const;
  int NextCarToUnlock() const;
  int* LevelOf(UpgradeType type);
  int LevelOf(UpgradeType type, bool& known) const;
  int TableSize(UpgradeType type) const;
  int CostAt(UpgradeType type, int tier) const;
  int MaxTierOf(UpgradeType type) const;
  int MinTierOf(UpgradeType type) const;
  // The stored car when the player owns it, else their first owned car (with a warning).
  int OwnedCarOr(int stored) const;
  // A stored tier of the selected car, kept inside the car's own range (with a warning).
  int StoredTier(UpgradeType type, int stored, std::string_view what) const;
  void SetCurrency(long long value);
  // Saves the wallet and tells its listeners once the save is kept.
  void StoreCurrency();

  int m_currency = 0;
  int m_currentCar = 0;
  bool m_loadedOnce = false;  // the store's car was checked once this run
  int m_upgrade_engine = 0;
  int m_upgrade_suspension = 0;
  int m_upgrade_steering = 0;
  std::vector<engine::Ref<PerformanceTuneArea>> m_currentPerformanceTuners;
};
