#pragma once
// PerformanceTuneArea: a trigger volume on the track that swaps in temporary engine torque, top
// speed and tyre stiffness while the car is inside. A positive area boosts cars whose levels are
// high enough (and not all too high) and never lowers a value; a negative area handicaps cars
// whose levels are too low, whether its values are higher or lower.
#include "engine/runtime/component.h"
#include "game/progression/tier_upgrades.h"

class PerformanceTuneArea : public engine::Script {
 public:
  // The layer of the car's collider that the area reacts to.
  static constexpr const char* kLayerName = "PerformanceTuning";

  // --- authored; a negative value keeps the car's own ---
  float m_torque = -999.0f;     // newton-metres
  float m_speed = -999.0f;      // km/h
  float m_stiffness = -999.0f;  // tyre friction multiplier, forward and sideways
  // Levels compared as reals against the manager's tiers.
  float m_neededEngineUpgrade = 0.0f;
  float m_neededSuspensionUpgrade = 0.0f;
  float m_neededSteeringUpgrade = 0.0f;
  // Positive areas: the level of a type above which that type no longer qualifies.
  float m_ignoreAfterEngineUpgrade = 99.0f;
  float m_ignoreAfterSuspensionUpgrade = 99.0f;
  float m_ignoreAfterSteeringUpgrade = 99.0f;
  bool m_isPositive = true;

  // The area's own records with the temporary values (tier and name stay unset).
  EngineUpgrade engineData;
  SuspensionUpgrade suspensionData;
  SteeringUpgrade steeringData;

  // Hands the stored triple to the manager again.
  void AskForTempUpgrade();

  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

  // A collider on `layer` entered or left the trigger.
  void ColliderEntered(int layer);
  void ColliderLeft(int layer);

 private:
  bool CanTunePerformance() const;
};
