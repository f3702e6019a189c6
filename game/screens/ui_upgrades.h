#pragma once
// UI_Upgrades: the developer panel for testing progression: wallet, selected car and its three
// tiers with prices, and buttons to add money, raise or lower tiers, step through the cars,
// finish the level at once or go back one level. It asks progression through its requests and
// rebuilds its labels from the manager after every action. Scenes carry it
// only when the game runs in developer mode.
#include <functional>

#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/shared_types.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

class UI_Upgrades : public engine::Script {
 public:
  // The back-one-level button; the game manager loads that level.
  static inline engine::Channel<> PreviousLevelAsked;

  // Range of one add-money press: from kAddMin up to, not including, kAddEnd.
  static constexpr int kAddMin = 500;
  static constexpr int kAddEnd = 5000;

  // --- authored ---
  engine::Ref<engine::Text> m_engineTier, m_suspensionTier, m_steeringTier;
  engine::Ref<engine::Text> m_engineCost, m_suspensionCost, m_steeringCost;
  engine::Ref<engine::Text> m_currency;
  engine::Ref<engine::Text> m_currentCar;
  engine::Ref<engine::Button> m_engineUpgrade, m_suspensionUpgrade, m_steeringUpgrade;
  engine::Ref<engine::Button> m_engineDowngrade, m_suspensionDowngrade, m_steeringDowngrade;
  engine::Ref<engine::Button> m_addCurrencyBtn, m_swapCarLeftBtn, m_swapCarRightBtn;
  engine::Ref<engine::SceneObject> upgradesButton;
  engine::Ref<engine::SceneObject> upgradesDialog;
  std::function<void()> UpgradesOpenedEvent = [] {};
  std::function<void()> UpgradesClosedEvent = [] {};

  void UpgradesButtonClicked();
  void Action_AddCurrency();
  void Action_EngineUp();
  void Action_EngineDown();
  void Action_SuspensionUp();
  void Action_SuspensionDown();
  void Action_SteeringUp();
  void Action_SteeringDown();
  void Action_SwapCar(int i);
  void InstaSkipLevelIfApplicable();
  void PrevLevelIfApplicable();

  void UpdateValues();
};
