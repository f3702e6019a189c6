#pragma once
// CarData: one car of the roster. Its index in the roster is its id in preference keys and
// events; purchased, unlocked, checked and the three current tiers mirror the store.
#include <string>

#include "engine/reflect/references.h"

namespace engine {
template <class T>
class RecordFields;
}

class CarData {
 public:
  const std::string& Name() const { return m_name; }
  int Tier() const { return m_tier; }
  // The driven car's template, looked up by name; null when no such template is registered.
  const engine::Template* CarTemplate() const;
  const std::string& CarTemplateName() const { return m_carTemplate.name; }
  // Sprite asset paths of the car's pictures.
  const std::string& Icon_Empty_Bar() const { return m_icon_empty_bar; }
  const std::string& Icon_Filled_Bar() const { return m_icon_filled_bar; }
  const std::string& Icon_Colored() const { return m_icon_colored; }
  const std::string& Icon_CarShop() const { return m_icon_carShop; }
  const std::string& Icon_CarShopLocked() const { return m_icon_carShopLocked; }
  bool Purchased() const { return m_purchased; }
  bool Unlocked() const { return m_unlocked; }
  bool Checked() const { return m_checked; }
  int OpensOnLevel() const { return m_opensOnLevel; }
  int UnlockCost() const { return m_unlockCost; }
  int Min_Upgrade_Engine() const { return m_min_upgrade_engine; }
  int Min_Upgrade_Suspension() const { return m_min_upgrade_suspension; }
  int Min_Upgrade_Steering() const { return m_min_upgrade_steering; }
  int Max_Upgrade_Engine() const { return m_max_upgrade_engine; }
  int Max_Upgrade_Suspension() const { return m_max_upgrade_suspension; }
  int Max_Upgrade_Steering() const { return m_max_upgrade_steering; }
  int Current_Upgrade_Engine() const { return m_current_upgrade_engine; }
  int Current_Upgrade_Suspension() const { return m_current_upgrade_suspension; }
  int Current_Upgrade_Steering() const { return m_current_upgrade_steering; }

  // Loads the store-mirrored state; reads only, never writes.
  void UpdateCarData();
  void UpdateTier(int i) { m_tier = i; }

  // Authored fields only; the store-mirrored flags are not part of the asset.
  static void Reflect(engine::RecordFields<CarData>& f);

 private:
  std::string m_name;
  int m_tier = 0;
  engine::TemplateRef m_carTemplate;
  std::string m_icon_empty_bar;
  std::string m_icon_filled_bar;
  std::string m_icon_colored;
  std::string m_icon_carShop;
  std::string m_icon_carShopLocked;
  bool m_purchased = false;
  bool m_unlocked = false;
  bool m_checked = false;
  int m_opensOnLevel = 0;  // level number
  int m_unlockCost = 0;
  int m_min_upgrade_engine = 0;
  int m_min_upgrade_suspension = 0;
  int m_min_upgrade_steering = 0;
  int m_max_upgrade_engine = 0;
  int m_max_upgrade_suspension = 0;
  int m_max_upgrade_steering = 0;
  int m_current_upgrade_engine = 0;
  int m_current_upgrade_suspension = 0;
  int m_current_upgrade_steering = 0;
};

// Preference keys of one car.
namespace car_keys {
std::string Purchased(int car);
std::string Unlocked(int car);
std::string Checked(int car);
std::string UpgradeEngine(int car);
std::string UpgradeSuspension(int car);
std::string UpgradeSteering(int car);
}  // namespace car_keys
