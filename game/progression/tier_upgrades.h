#pragma once
// The three tier records of the progression tables. A record's index in its table is its tier;
// the tier number and name are renumbered from that index on a fresh install.
#include <string>

namespace engine {
template <class T>
class RecordFields;
}

class EngineUpgrade {
 public:
  const std::string& TierName() const { return m_tierName; }
  int Tier() const { return m_tier; }
  int UpgradeCost() const { return m_upgradeCost; }
  float GearShiftUpRPM() const { return m_gearShiftUpRPM; }
  float FinalDriveRatio() const { return m_finalDriveRatio; }
  float MaxEngineTorque() const { return m_maxEngineTorque; }
  float MaxEngineTorqueAtRPM() const { return m_maxEngineTorqueAtRPM; }
  float MaxSpeed() const { return m_maxSpeed; }
  float LowestEngineRPM() const { return m_lowestEngineRPM; }
  float HighestEngineRPM() const { return m_highestEngineRPM; }

  void UpdateTierAndName(int i);
  void SetValuesByFormula(int upgradeCost, float gearShitUpRPM, float finalDriveRatio, float maxEngineTorque,
                          float maxEngineTorqueAtRpm, float maxSpeed, float lowestEngineRPM, float highestEngineRPM);
  void SetTorque(float torque);
  void SetSpeed(float speed);

  static void Reflect(engine::RecordFields<EngineUpgrade>& f);

 private:
  std::string m_tierName;
  int m_tier = 0;
  int m_upgradeCost = 0;
  float m_gearShiftUpRPM = 0;  // revolutions per minute
  float m_finalDriveRatio = 0;
  float m_maxEngineTorque = 0;       // newton-metres
  float m_maxEngineTorqueAtRPM = 0;  // revolutions per minute (filled with the torque by formula)
  float m_maxSpeed = 0;              // top speed of the vehicle controller, km/h
  float m_lowestEngineRPM = 0;       // revolutions per minute
  float m_highestEngineRPM = 0;      // revolutions per minute
};

class SuspensionUpgrade {
 public:
  const std::string& TierName() const { return m_tierName; }
  int Tier() const { return m_tier; }
  int UpgradeCost() const { return m_upgradeCost; }
  float FrontSuspensionSpring() const { return m_frontSuspensionSpring; }
  float FrontSuspensionDamping() const { return m_frontSuspensionDamping; }
  float BackSuspensionSpring() const { return m_backSuspensionSpring; }
  float BackSuspensionDamping() const { return m_backSuspensionDamping; }
  float ForwardStiffness() const { return m_forwardStiffness; }
  float SidewaysStiffness() const { return m_sidewaysStiffness; }

  void UpdateTierAndName(int i);
  void UpdateValuesViaFormula(int upgradeCost, float frontSuspensionSpring, float frontSuspensionDamping,
                              float backSuspensionSpring, float backSuspensionDamping, float forwardStiffness,
                              float sidewaysStiffness);
  void SetStiffness(float stiffness);

  static void Reflect(engine::RecordFields<SuspensionUpgrade>& f);

 private:
  std::string m_tierName;
  int m_tier = 0;
  int m_upgradeCost = 0;
  float m_frontSuspensionSpring = 0;   // newtons per metre
  float m_frontSuspensionDamping = 0;  // newton-seconds per metre
  float m_backSuspensionSpring = 0;    // newtons per metre
  float m_backSuspensionDamping = 0;   // newton-seconds per metre
  float m_forwardStiffness = 0;        // tyre friction multiplier, rolling direction
  float m_sidewaysStiffness = 0;       // tyre friction multiplier, sideways
};

class SteeringUpgrade {
 public:
  const std::string& TierName() const { return m_tierName; }
  int Tier() const { return m_tier; }
  int UpgradeCost() const { return m_upgradeCost; }
  float Steering() const { return m_steering; }
  float MaxAngle() const { return m_maxAngle; }

  void UpdateTierAndName(int i);
  void UpdateValuesViaFormula(int upgradeCost, float steering, float angle);

  static void Reflect(engine::RecordFields<SteeringUpgrade>& f);

 private:
  std::string m_tierName;
  int m_tier = 0;
  int m_upgradeCost = 0;
  float m_steering = 0;  // steering sensitivity of the car controller, per frame fraction
  float m_maxAngle = 0;  // degrees
};

// One row of the cash table; the row index is the level number.
class LevelCashData {
 public:
  int CashOnPickup() const { return m_cashOnPickup; }
  int MinRangePickup() const { return m_minRangePickup; }
  int MaxRangePickup() const { return m_maxRangePickup; }
  int CashOnLevelFinish() const { return m_cashOnLevelFinish; }

  void UpdateValuesViaFormula(int cashOnPickup, int minRangePickup, int maxRangePickup, int cashOnLevelFinish);

  static void Reflect(engine::RecordFields<LevelCashData>& f);

 private:
  int m_cashOnPickup = 0;
  int m_minRangePickup = 0;  // inclusive
  int m_maxRangePickup = 0;  // exclusive
  int m_cashOnLevelFinish = 0;
};
