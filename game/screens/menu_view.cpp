/*
 * Paints the upgrade menu from the progression state and guides the player in three ways: the
 * forced tutorial, the tutorial table's limits and the hint on a replayed level. ShowView stores
 * the mode flags, refreshes through SetView and returns a task that OnPointerEnter completes. A
 * purchase goes out through ProgressionRequests in AfterPurchase, and SetView then reads tiers,
 * prices and wallet back. SetView resets buttons and hints, so the forced tutorial's steps must be
 * applied after it. The overlay's visibility and its image's raycast flag together decide whether
 * play is blocked, and the play prompt follows them.
 */
#include "game/screens/menu_view.h"

#include <string>
#include <vector>

#include "engine/render/animation.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/audio/settings_view.h"
#include "game/components/play_state.h"
#include "game/driving/player_controls.h"
#include "game/progression/car_data.h"
#include "game/progression/progression_requests.h"
#include "game/progression/progression_state.h"
#include "game/screens/shop_view.h"
#include "game/screens/tutorial_manager.h"
#include "game/screens/view_helpers.h"
#include "game/screens/wallet_label.h"

using namespace view_helpers;

namespace {
// The three-element arrays below are indexed in step with this order (power, suspension,
// steering); changing it alone would pair a type with another type's button, hint or price.
constexpr UpgradeType kOrder[] = {UpgradeType::Engine, UpgradeType::Suspension, UpgradeType::Steering};
}  // namespace

engine::Task<> MenuView::ShowView(ShopView* shop, bool isTutorial, bool isRestartLevel, int levelNumber) {
  _levelNumber = levelNumber;
  // A completion source finishes only once, so each showing needs a fresh one.
  _task = engine::CompletionSource<>();
  _isRestartLevel = isRestartLevel;
  // The level number and restart flag must be stored by now, because SetView chooses its hints
  // from them.
  if (_moneyCounter) SetView();
  _shopView = shop;
  _isTutorial = isTutorial;

  // Runs after SetView, which enables each button by what can be upgraded; the forced tutorial
  // then narrows that to one. If Engine cannot be upgraded but Suspension can, only the Suspension
  // button and its hint are on.
  if (_tutorialBack && _isTutorial) {
    _tutorialBack->SetShown(true);
    SetInteractable(_buttonPower, false);
    SetInteractable(_buttonSusp, false);
    SetInteractable(_buttonSteer, false);
    ProgressionState* manager = ProgressionState::Current();
    const engine::Ref<engine::Button>* buttons[] = {&_buttonPower, &_buttonSusp, &_buttonSteer};
    const engine::Ref<engine::SceneObject>* hints[] = {&_powerAnimation, &_suspAnimation, &_steerAnimation};
    bool any = false;
    for (int i = 0; i < 3 && manager; ++i) {
      if (!manager->IsUpgradeable(kOrder[i])) continue;
      SetInteractable(*buttons[i], true);
      Show(*hints[i], true);
      any = true;
      break;
    }
    // With nothing to upgrade the overlay would hold the player in the menu for no reason, so it
    // goes.
    if (!any) _tutorialBack->SetShown(false);
  }
  UpdatePlayPrompt();
  sceneObject()->SetShown(true);
  return _task.Task();
}

void MenuView::OnPointerEnter() {
  _task.TrySetResult();
  sceneObject()->SetShown(false);
}

void MenuView::OpenShopView() {
  ShopView* shop = _shopView.get();
  if (!shop || PlayState::IsPaused()) return;
  engine::Ref<MenuView> self = this;
  // The shop may close after the menu is gone, hence the Ref in the callback. On return the full
  // refresh picks up a different car or a smaller wallet.
  shop->ShowView([self] {
    if (MenuView* menu = self.get()) menu->ReturnFromShop();
  });
}

void MenuView::ReturnFromShop() { SetView(); }

void MenuView::OpenSettings() {
  if (SettingsView* settings = _settingsView.get()) settings->Open();
}

// The raycast flag is also the state that TutorialBlocksPlay reads, so the prompt is refreshed
// with each change of it.
void MenuView::SetTutorialCatchesTouches(bool on) {
  if (engine::SceneObject* back = _tutorialBack.get())
    if (engine::Image* image = back->Get<engine::Image>()) image->raycastTarget = on;
  UpdatePlayPrompt();
}

bool MenuView::TutorialBlocksPlay() const {
  const engine::SceneObject* back = _tutorialBack.get();
  if (!back || !back->shownSelf()) return false;
  const engine::Image* image = back->Get<engine::Image>();
  return image && image->raycastTarget;
}

// The prompt to hold and drive shows exactly while a press on the play area starts the drive.
void MenuView::UpdatePlayPrompt() { Show(_playButton, !TutorialBlocksPlay()); }

void MenuView::SetView() {
  // Comes before the queries so that they read the reloaded state.
  ProgressionRequests::Target().Reload();
  ProgressionState* manager = ProgressionState::Current();
  TutorialManager* tutorials = TutorialManager::Instance.get();
  _isTutorialHelper = tutorials && tutorials->IsTutorialOnLevel(_levelNumber);
  if (!manager) return;

  if (engine::Text* money = _moneyCounter.get()) {
    // Counts down on spending as the HUD counts up on earning.
    if (WalletLabel* wallet = money->sceneObject()->Get<WalletLabel>())
      wallet->ShowMoney(manager->Currency());
    else
      money->SetText(std::to_string(manager->Currency()));
  }
  SetLabel(_costPower, std::to_string(manager->GetUpgradeCost(UpgradeType::Engine)));
  SetLabel(_costSusp, std::to_string(manager->GetUpgradeCost(UpgradeType::Suspension)));
  SetLabel(_costSteer, std::to_string(manager->GetUpgradeCost(UpgradeType::Steering)));

  const CarData* car = manager->GetCarInfo(manager->CurrentCar());
  if (!car) return;
  // False on the first showing, when there is no earlier car; the pip count alone then decides
  // whether pips are built.
  _isChangedCar = currentCar != nullptr && currentCar != car;
  currentCar = car;

  Show(_animationButtonShop, manager->CheckNewUnlockNotPurchaseCars());

  const int levels[] = {manager->Upgrade_Engine(), manager->Upgrade_Suspension(), manager->Upgrade_Steering()};
  const int mins[] = {car->Min_Upgrade_Engine(), car->Min_Upgrade_Suspension(), car->Min_Upgrade_Steering()};
  const int maxs[] = {car->Max_Upgrade_Engine(), car->Max_Upgrade_Suspension(), car->Max_Upgrade_Steering()};
  const engine::Ref<engine::Text>* levelLabels[] = {&_levelPower, &_levelSusp, &_levelSteer};
  for (int i = 0; i < 3; ++i)
    SetLabel(*levelLabels[i], "LVL " + std::to_string(levels[i]) + "/" + std::to_string(maxs[i]));

  const engine::Ref<engine::SceneObject>* hints[] = {&_powerAnimation, &_suspAnimation, &_steerAnimation};
  // The branches below only switch hints on, so the ones from the last refresh are cleared first.
  for (const auto* hint : hints) Show(*hint, false);

  if (_isRestartLevel) {
    if (levels[0] == levels[1] && levels[1] == levels[2]) {
      for (int i = 0; i < 3; ++i)
        if (manager->IsUpgradeable(kOrder[i])) {
          Show(*hints[i], true);
          break;
        }
    }
    int cheapest = -1;
    for (int i = 0; i < 3; ++i) {
      if (!manager->IsUpgradeable(kOrder[i])) continue;
      // The strict comparison keeps the earlier type on a tie: prices 300, 200 and 200 pick index
      // 1, Suspension.
      if (cheapest < 0 || manager->GetUpgradeCost(kOrder[i]) < manager->GetUpgradeCost(kOrder[cheapest])) cheapest = i;
    }
    // Clearing the flag here also lets the guided upgrades further down run in this same refresh.
    if (cheapest < 0)
      _isRestartLevel = false;
    else
      Show(*hints[cheapest], true);
  }

  const engine::Ref<engine::Transform>* pipParents[] = {&_parentProgressPower, &_parentProgressSusp,
                                                        &_parentProgressSteer};
  // The label shows absolute tiers but the pips count from the car's minimum: level 5 in a range
  // of 3 to 8 reads "LVL 5/8" and has five pips, two of them filled.
  for (int i = 0; i < 3; ++i) ControlUpgradeView(levels[i], maxs[i] - mins[i], mins[i], maxs[i], pipParents[i]->get());

  const engine::Ref<engine::Text>* costs[] = {&_costPower, &_costSusp, &_costSteer};
  const engine::Ref<engine::Button>* buttons[] = {&_buttonPower, &_buttonSusp, &_buttonSteer};
  const engine::Ref<engine::Image>* backs[] = {&_backPower, &_backSusp, &_backSteer};
  for (int i = 0; i < 3; ++i) {
    // Shown again first, because an earlier refresh may have hidden the price of a type at its
    // maximum.
    if (engine::Text* cost = costs[i]->get()) cost->sceneObject()->SetShown(true);
    const bool upgradeable = manager->IsUpgradeable(kOrder[i]);
    SetInteractable(*buttons[i], upgradeable);
    // A disabled button has two looks: at the maximum it takes the max background and loses its
    // price, while one that is merely out of reach keeps both the money background and the price.
    const bool atMax = !upgradeable && manager->IsMaxTier(kOrder[i]);
    if (engine::Image* back = backs[i]->get()) {
      back->sprite = atMax ? _spriteBackMax : _spriteBackMoney;
      back->color = atMax ? _colorBackMax : _colorBackMoney;
    }
    if (atMax)
      if (engine::Text* cost = costs[i]->get()) cost->sceneObject()->SetShown(false);
  }

  if (_isRestartLevel || !_isTutorialHelper || !tutorials) return;
  const TutorialHelper limits = tutorials->GetTutorialData(_levelNumber);
  SetTutorialCatchesTouches(true);
  const int caps[] = {limits.EngineUpgradeMax, limits.SuspensionUpgradeMax, limits.SteeringUpgradeMax};
  for (int i = 0; i < 3; ++i) {
    // Skips a type that has reached the table's limit or the car's own maximum. With a limit of 3
    // and Engine at 3, the guidance moves on to Suspension.
    if (levels[i] >= caps[i] || levels[i] >= maxs[i]) continue;
    Show(*hints[i], true);
    if (!manager->IsUpgradeable(kOrder[i])) {
      // A guided upgrade the wallet cannot pay never blocks play: the hint still points at the
      // card, and a press on the play area starts the drive.
      Show(_tutorialBack, false);
      SetTutorialCatchesTouches(false);
      return;
    }
    for (int j = 0; j < 3; ++j) SetInteractable(*buttons[j], j == i);
    Show(_tutorialBack, true);
    // The update made when touches were switched on above may have seen the overlay still hidden,
    // so the prompt is worked out again now that it shows.
    UpdatePlayPrompt();
    return;
  }
  // Reached when no type is left below its limits: the guidance is over and the play area is free
  // again.
  if (engine::Animation* anim = _upgradeAnim.get()) anim->Play();
  SetTutorialCatchesTouches(false);
}

void MenuView::ControlUpgradeView(int levelUpgrade, int countUpgrade, int minLevel, int maxLevel,
                                  engine::Transform* parent) {
  if (!parent) return;
  const int filled = levelUpgrade - minLevel;
  if (parent->childCount() != countUpgrade || _isChangedCar) {
    // Destroyed at once: the new pips take their places in this same refresh.
    std::vector<engine::Transform*> old(parent->children().begin(), parent->children().end());
    // Walks a copy, since destroying a pip changes the parent's own list of children.
    for (engine::Transform* pip : old) engine::Object::DestroyNow(pip->sceneObject());
    if (countUpgrade <= 0) return;
    for (int i = 0; i < countUpgrade; ++i) engine::Spawn(_templateProgress, parent);
  }
  // Level 5 in a range of 3 to 8 is a progress of 0.4, so with thresholds 0, 0.3 and 0.6 the
  // second band colours the filled pips.
  const engine::Color band = GetColorInProgress(levelUpgrade, minLevel, maxLevel);
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* pip = parent->GetChild(i);
    if (pip->childCount() == 0) continue;
    engine::Image* fill = pip->GetChild(0)->sceneObject()->Get<engine::Image>();
    if (!fill) continue;
    if (i >= filled) {
      // A fill still running from an earlier refresh would otherwise write over the zero set next.
      engine::Tweens::Kill(fill);
      fill->SetFillAmount(0.0f);
    } else if (i < filled - 1) {
      fill->color = band;
      // A pip that was empty before a jump of several tiers (tiers changed elsewhere) would
      // otherwise stay empty below filled ones.
      if (fill->fillAmount() == 0.0f && !engine::Tweens::IsTweening(fill)) fill->SetFillAmount(1.0f);
    } else if (!(fill->color == band)) {
      // Only the topmost filled pip gets here, and only while its colour differs from the band.
      // Once coloured it matches, so a repeated refresh does not restart the fill.
      fill->SetFillAmount(0.0f);
      fill->color = band;
      engine::FillTo(fill, 1.0f, kPipFillSeconds);
    }
  }
}

void MenuView::Action_PowerUpgrade() { AfterPurchase(UpgradeType::Engine); }
void MenuView::Action_SuspencionUpgrade() { AfterPurchase(UpgradeType::Suspension); }
void MenuView::Action_SteeringUpgrade() { AfterPurchase(UpgradeType::Steering); }

void MenuView::AfterPurchase(UpgradeType type) {
  ProgressionRequests::Target().BuyTier(type);
  if (PlayerControls* car = engine::Object::FindFirst<PlayerControls>()) {
    switch (type) {
      case UpgradeType::Engine: car->AnimatePowerUpgrade(); break;
      case UpgradeType::Suspension: car->AnimateSuspUpgrade(); break;
      case UpgradeType::Steering: car->AnimateSteerUpgrade(); break;
    }
  }
  // One purchase ends the replay hint. The flag must fall before SetView, which would otherwise
  // point at the cheapest upgrade again.
  if (_isRestartLevel) {
    Show(_powerAnimation, false);
    Show(_suspAnimation, false);
    Show(_steerAnimation, false);
    _isRestartLevel = false;
  }
  SetView();
  // The steps run Engine, Suspension, Steering, each purchase preparing the next one on top of the
  // state SetView has just set.
  if (!_isTutorial) return;
  ProgressionState* manager = ProgressionState::Current();
  switch (type) {
    case UpgradeType::Engine:
      if (manager && manager->IsUpgradeable(UpgradeType::Suspension)) {
        SetInteractable(_buttonPower, false);
        SetInteractable(_buttonSteer, false);
        SetInteractable(_buttonSusp, true);
        Show(_suspAnimation, true);
        Show(_powerAnimation, false);
      } else {
        EndTutorialOutOfMoney();
      }
      break;
    case UpgradeType::Suspension:
      // The Steering button is not touched here, as SetView has already enabled it if that upgrade
      // is possible.
      SetInteractable(_buttonSusp, false);
      SetInteractable(_buttonPower, false);
      Show(_powerAnimation, false);
      Show(_suspAnimation, false);
      Show(_steerAnimation, true);
      if (!manager || !manager->IsUpgradeable(UpgradeType::Steering)) EndTutorialOutOfMoney();
      break;
    case UpgradeType::Steering:
      _isTutorial = false;
      if (_tutorialBack) DisableTutorial();
      Show(_steerAnimation, false);
      break;
  }
}

// The next step of the forced tutorial cannot be paid: the tutorial ends there rather than keep
// the player from the drive.
void MenuView::EndTutorialOutOfMoney() {
  _isTutorial = false;
  Show(_powerAnimation, false);
  Show(_suspAnimation, false);
  Show(_steerAnimation, false);
  if (_tutorialBack) DisableTutorial();
  // Comes last to give back the buttons that the tutorial step had switched off. On a guided level
  // it may also make the overlay catch touches again.
  SetView();
}

void MenuView::DisableTutorial() {
  if (engine::Animation* anim = _upgradeAnim.get()) anim->Play();
  SetTutorialCatchesTouches(false);
  Show(_playButton, true);
}
