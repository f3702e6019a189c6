/*
 * Forwards the panel's progression presses to ProgressionRequests and then redraws the panel from
 * the state that results. No press keeps a value of its own: UpdateValues reads wallet, car, tiers
 * and prices afresh from ProgressionState and writes them to the labels and buttons. The dialog
 * toggle refreshes in the same way before it opens or closes. The level skip and the step back
 * bypass progression: one acts on the car in the scene, the other raises a channel.
 */
#include "game/screens/ui_upgrades.h"

#include <string>

#include "engine/core/random.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/driving/player_controls.h"
#include "game/progression/progression_requests.h"
#include "game/progression/progression_state.h"
#include "game/screens/view_helpers.h"

using namespace view_helpers;

void UI_Upgrades::UpdateValues() {
  ProgressionRequests::Target().Reload();
  ProgressionState* manager = ProgressionState::Current();
  // Without a progression state the labels and buttons keep what they last showed.
  if (!manager) return;
  SetLabel(m_currency, std::to_string(manager->Currency()));
  SetLabel(m_currentCar, std::to_string(manager->CurrentCar()));
  SetLabel(m_engineTier, std::to_string(manager->Upgrade_Engine()));
  SetLabel(m_suspensionTier, std::to_string(manager->Upgrade_Suspension()));
  SetLabel(m_steeringTier, std::to_string(manager->Upgrade_Steering()));
  // The references alias the panel's own members, so a Row must not outlive this call.
  struct Row {
    UpgradeType type;
    const engine::Ref<engine::Text>& cost;
    const engine::Ref<engine::Button>& up;
    const engine::Ref<engine::Button>& down;
  };
  const Row rows[] = {{UpgradeType::Engine, m_engineCost, m_engineUpgrade, m_engineDowngrade},
                      {UpgradeType::Suspension, m_suspensionCost, m_suspensionUpgrade, m_suspensionDowngrade},
                      {UpgradeType::Steering, m_steeringCost, m_steeringUpgrade, m_steeringDowngrade}};
  for (const Row& row : rows) {
    // At the top tier no price is looked up; the label reads MAX instead.
    SetLabel(row.cost, manager->IsMaxTier(row.type) ? "MAX" : std::to_string(manager->GetUpgradeCost(row.type)));
    SetInteractable(row.down, manager->IsDowngradeable(row.type));
    SetInteractable(row.up, manager->IsUpgradeable(row.type));
  }
}

void UI_Upgrades::UpgradesButtonClicked() {
  engine::SceneObject* dialog = upgradesDialog.get();
  // Read before the refresh, so the toggle answers the state the press found.
  const bool wasOpen = dialog && dialog->shownSelf();
  UpdateValues();
  if (!dialog) return;
  if (wasOpen) {
    dialog->SetShown(false);
    // Raised after the dialog has changed, so a listener finds it already hidden. The test matters
    // because calling an empty std::function throws.
    if (UpgradesClosedEvent) UpgradesClosedEvent();
  } else {
    dialog->SetShown(true);
    if (UpgradesOpenedEvent) UpgradesOpenedEvent();
  }
}

void UI_Upgrades::Action_AddCurrency() {
  ProgressionRequests::Target().AddCoins(engine::Random::Range(kAddMin, kAddEnd));
  UpdateValues();
}

void UI_Upgrades::Action_EngineUp() {
  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  UpdateValues();
}
void UI_Upgrades::Action_EngineDown() {
  ProgressionRequests::Target().LowerTier(UpgradeType::Engine);
  UpdateValues();
}
void UI_Upgrades::Action_SuspensionUp() {
  ProgressionRequests::Target().BuyTier(UpgradeType::Suspension);
  UpdateValues();
}
void UI_Upgrades::Action_SuspensionDown() {
  ProgressionRequests::Target().LowerTier(UpgradeType::Suspension);
  UpdateValues();
}
void UI_Upgrades::Action_SteeringUp() {
  ProgressionRequests::Target().BuyTier(UpgradeType::Steering);
  UpdateValues();
}
void UI_Upgrades::Action_SteeringDown() {
  ProgressionRequests::Target().LowerTier(UpgradeType::Steering);
  UpdateValues();
}

void UI_Upgrades::Action_SwapCar(int i) {
  // The step is passed on as given; the refresh then shows whichever car resulted.
  ProgressionRequests::Target().StepCar(i);
  UpdateValues();
}

void UI_Upgrades::InstaSkipLevelIfApplicable() {
  if (PlayerControls* car = engine::Object::FindFirst<PlayerControls>()) car->InstaFinishLevel();
}

void UI_Upgrades::PrevLevelIfApplicable() { PreviousLevelAsked.Raise(); }
