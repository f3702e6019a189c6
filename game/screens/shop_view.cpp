/*
 * Drives the car shop from _currentCarId, the browsed car, which serves both as lookup key and as
 * position in the roster. Arrows, card clicks, swipes and the carousel's reports change it and
 * then call SetCars, which redraws the shop from the manager's present state. The first SetCars
 * that finds a browsed car also spawns the cards and podiums; later calls reuse them. Purchases
 * and selections go out as requests, and their outcome shows when the cars are read back.
 */
#include "game/screens/shop_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/prefs/prefs_transaction.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/components/play_state.h"
#include "game/progression/car_data.h"
#include "game/progression/progression_requests.h"
#include "game/progression/progression_state.h"
#include "game/screens/car_shop_item.h"
#include "game/screens/car_shop_podium_view.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/shop_upgrade_view.h"
#include "game/screens/snap_scrolling.h"
#include "game/screens/view_helpers.h"
#include "game/screens/wallet_label.h"

using namespace view_helpers;

namespace {
void ShowButton(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->sceneObject()->SetShown(on);
}
}  // namespace

void ShopView::ShowView(std::function<void()> closeShopAction) {
  _closeShopAction = std::move(closeShopAction);
  sceneObject()->SetShown(true);
  if (ProgressionState* manager = ProgressionState::Current()) _currentCarId = manager->CurrentCar();
  // The podium row takes its height from a reference point that was never laid out while the
  // shop was hidden.
  if (engine::RectTransform* rt = sceneObject()->rectTransform()) engine::LayoutPass::ForceRebuildLayoutImmediate(rt);
  SetCars();
  // The carousel was left wherever the last visit browsed; it opens on the car in use again.
  if (SnapScrolling* snap = _snaoScrolling.get(); snap && snap->isInited()) InitCarousel(*snap);
}

void ShopView::InitCarousel(SnapScrolling& snap) {
  engine::Ref<ShopView> self = this;
  snap.Init(
      _scrollPanel.get(),
      [self](int id) {
        if (ShopView* shop = self.get()) shop->ScrollAndSnap(id);
      },
      _currentCarId);
}

void ShopView::CloseView() {
  sceneObject()->SetShown(false);
  if (_closeShopAction) _closeShopAction();
}

// Redraws everything for _currentCarId. It first hides the purchased panel and all four buttons,
// so an early return for a missing manager or unknown car leaves no button of the previous car on
// screen.
void ShopView::SetCars() {
  if (engine::SceneObject* panel = _purchasedView.get()) panel->SetShown(false);
  ShowButton(_currentButton, false);
  ShowButton(_useButton, false);
  ShowButton(_purchaseButton, false);
  ShowButton(_lockedButton, false);

  ProgressionState* manager = ProgressionState::Current();
  if (!manager) return;
  engine::Transform* itemParent = _parentCarItems.get();
  // Settled once before the loop: the loop fills _carShopItems, so testing again inside it would
  // read true after the first card and leave the other cars without one.
  const bool itemsExist = itemParent && itemParent->childCount() > 0 && !_carShopItems.empty();
  const std::vector<CarData*> cars = manager->GetAllCarsInfo();
  CarData* browsed = manager->GetCarInfo(_currentCarId);
  const int inUse = manager->CurrentCar();
  if (!browsed) return;

  SetLabel(_carName, browsed->Name());
  ShowWallet();
  // A refusal note belongs to one attempt, so each redraw clears it; RefusePurchase therefore
  // shows it after calling SetCars.
  if (engine::Text* note = _refusedText.get()) note->sceneObject()->SetShown(false);
  if (engine::Text* price = _priceText.get()) {
    price->SetText(std::to_string(browsed->UnlockCost()));
    price->color = manager->Currency() >= browsed->UnlockCost() ? _priceColor : _warningColor;
  }

  const CarData& c = *browsed;
  if (ShopUpgradeView* g = _upgrade1.get())
    g->SetView(_templateFillUpgrade, c.Current_Upgrade_Engine(), c.Min_Upgrade_Engine(), c.Max_Upgrade_Engine(),
               GetColorInProgress(c.Current_Upgrade_Engine(), c.Min_Upgrade_Engine(), c.Max_Upgrade_Engine()));
  if (ShopUpgradeView* g = _upgrade2.get())
    g->SetView(
        _templateFillUpgrade, c.Current_Upgrade_Suspension(), c.Min_Upgrade_Suspension(), c.Max_Upgrade_Suspension(),
        GetColorInProgress(c.Current_Upgrade_Suspension(), c.Min_Upgrade_Suspension(), c.Max_Upgrade_Suspension()));
  if (ShopUpgradeView* g = _upgrade3.get())
    g->SetView(_templateFillUpgrade, c.Current_Upgrade_Steering(), c.Min_Upgrade_Steering(), c.Max_Upgrade_Steering(),
               GetColorInProgress(c.Current_Upgrade_Steering(), c.Min_Upgrade_Steering(), c.Max_Upgrade_Steering()));

  // One of the four buttons is shown: purchase for an unlocked car not yet bought, current for the
  // bought car in use, use for another bought car, and locked, with the level needed, for the
  // rest.
  if (c.Unlocked()) {
    if (!c.Purchased())
      ShowButton(_purchaseButton, true);
    else if (c.Tier() == inUse)
      ShowButton(_currentButton, true);
    else
      ShowButton(_useButton, true);
  } else {
    ShowButton(_lockedButton, true);
    SetLabel(_lockedText, "Reach level " + std::to_string(c.OpensOnLevel()) + " to unlock");
  }

  const float w = static_cast<float>(engine::Screen::width());
  // The shown car stands at the middle point (the screen's middle in portrait, left of it in
  // landscape); the others wait a screen's width apart on either side.
  const float podiumX = _middlePoint ? _middlePoint->position().x : w * 0.5f;
  const float podiumY = _middlePoint ? _middlePoint->position().y : 0.0f;
  engine::Ref<ShopView> self = this;
  for (size_t i = 0; i < cars.size(); ++i) {
    if (!itemsExist) {
      engine::SceneObject* item = itemParent ? engine::Spawn(_templateCarItem, itemParent) : nullptr;
      engine::SceneObject* podium =
          _templatePodiumView.valid() ? engine::Spawn(_templatePodiumView, _parentPodium.get()) : nullptr;
      _carShopItems.push_back(item ? item->Get<CarShopItem>() : nullptr);
      _carPodiumViews.push_back(podium ? podium->Get<CarShopPodiumView>() : nullptr);
    }
    if (i >= _carShopItems.size() || !cars[i]) continue;
    if (CarShopItem* item = _carShopItems[i].get()) {
      item->SetView(*cars[i], _currentCarId, inUse);
      item->OnClickButton = [self](int id) {
        if (ShopView* shop = self.get()) shop->OnClickCarItem(id);
      };
    }
    CarShopPodiumView* podium = i < _carPodiumViews.size() ? _carPodiumViews[i].get() : nullptr;
    if (!podium) continue;
    // The index is cast to int because an unsigned difference would wrap for cars left of the
    // browsed one. With a width of 1080, podiumX 540 and car 1 browsed, cars 0, 1 and 2 stand at
    // -540, 540 and 1620.
    const engine::Vector3 at{podiumX + w * static_cast<float>(static_cast<int>(i) - _currentCarId), podiumY, 0.0f};
    if (!itemsExist)
      podium->SetStart(at, _speedAnimate, w);
    else
      podium->SetTarget(at);
    // An unlocked car that is not yet bought still counts as not owned and gets the locked
    // picture.
    const bool owned = cars[i]->Unlocked() && cars[i]->Purchased();
    podium->SetView(!owned, ScreenSprites::Get(owned ? cars[i]->Icon_CarShop() : cars[i]->Icon_CarShopLocked()));
  }

  if (engine::RectTransform* content = _scrollPanel.get()) {
    engine::Vector2 itemSize{0, 0};
    if (!_carShopItems.empty())
      if (CarShopItem* first = _carShopItems.front().get())
        if (engine::RectTransform* rt = first->sceneObject()->rectTransform()) itemSize = rt->sizeDelta;
    // The first card's width stands for all of them. Five cards 200 wide with spacing 20 and total
    // padding 60 give 200 * 5 + 20 * 4 + 60 = 1140; with no cars the max keeps the spacing from
    // going negative.
    const float n = static_cast<float>(cars.size());
    float spacing = 0.0f, padding = 0.0f;
    if (engine::RowLayout* layout = _horizontalLayout.get()) {
      spacing = layout->spacing;
      padding = static_cast<float>(layout->padding.left + layout->padding.right);
    }
    // Exactly what the row lays out: the padding holds the margins at both ends, so the strip's
    // last card ends as far from its edge as the first begins.
    content->sizeDelta = {itemSize.x * n + spacing * std::max(n - 1.0f, 0.0f) + padding, itemSize.y};
    // Only after spawning: Init reads the cards' positions, so they must be laid out first.
    // Running it on every redraw would make the content jump to its panel while the player is
    // still dragging it.
    if (!itemsExist) {
      engine::LayoutPass::ForceRebuildLayoutImmediate(content);
      if (SnapScrolling* snap = _snaoScrolling.get()) InitCarousel(*snap);
    }
  }
  CheckArrows();
}

void ShopView::CheckArrows() {
  if (engine::SceneObject* left = _leftArrow.get()) left->SetShown(_currentCarId > 0);
  if (engine::SceneObject* right = _rightArrow.get()) right->SetShown(_currentCarId < ItemCount() - 1);
}

// The carousel reports every frame it is not tweening, so an unchanged id must stop here.
// Otherwise SetCars would run each time and at once hide the purchased panel and the refusal note.
void ShopView::ScrollAndSnap(int id) {
  if (id == _currentCarId) return;
  _currentCarId = id;
  SetCars();
  CheckArrows();
}

// The id changes at once, not when the carousel arrives: the carousel sends no reports during its
// tween, and when it then reports this same id, ScrollAndSnap ignores it.
void ShopView::NextCarArrow() {
  if (_currentCarId >= ItemCount() - 1) return;
  ++_currentCarId;
  if (SnapScrolling* snap = _snaoScrolling.get()) snap->MoveToPan(_currentCarId);
  SetCars();
  CheckArrows();
}

void ShopView::PreviousCarArrow() {
  if (_currentCarId <= 0) return;
  --_currentCarId;
  if (SnapScrolling* snap = _snaoScrolling.get()) snap->MoveToPan(_currentCarId);
  CheckArrows();
  SetCars();
}

void ShopView::OnClickCarItem(int id) {
  _currentCarId = id;
  if (SnapScrolling* snap = _snaoScrolling.get()) snap->MoveToPan(_currentCarId);
  CheckArrows();
  SetCars();
}

void ShopView::OnUseButton() {
  ProgressionRequests::Target().SelectCar(_currentCarId);
  SetCars();
  CloseView();
}

void ShopView::OnPurchaseButton() {
  // The transaction lives to the end of the function, so it also spans the purchase inside
  // ShowPurchasedView. The car is marked seen before the outcome is known, so a refused purchase
  // marks it too.
  engine::PrefsTransaction purchase;  // seen and paid for: one save
  ProgressionRequests::Target().MarkCarSeen(_currentCarId);
  ShowPurchasedView();
}

void ShopView::ShowWallet() {
  ProgressionState* manager = ProgressionState::Current();
  engine::Text* money = _moneyCounter.get();
  if (!manager || !money) return;
  if (WalletLabel* wallet = money->sceneObject()->Get<WalletLabel>())
    wallet->ShowMoney(manager->Currency());
  else
    money->SetText(std::to_string(manager->Currency()));
}

// SetCars comes first because it hides the note this method then shows. With a cost of 500 and a
// wallet of 320, the note asks for 180 more.
void ShopView::RefusePurchase(int cost) {
  SetCars();
  ProgressionState* manager = ProgressionState::Current();
  const int missing = cost - (manager ? manager->Currency() : 0);
  if (engine::Text* note = _refusedText.get()) {
    note->SetText("Not enough coins: " + std::to_string(missing) + " more needed");
    note->sceneObject()->SetShown(true);
  }
  if (engine::Text* price = _priceText.get()) {
    engine::Tweens::Kill(price->transform(), true);
    engine::DoPunchPosition(price->transform(), {24, 0, 0}, kShakeSeconds, 12).SetUpdate(true);
  }
}

void ShopView::ShowPurchasedView() {
  ProgressionRequests::Target().PurchaseCar(_currentCarId);
  // The upgrades manager decides; a car still not bought was refused, and the shop says why.
  if (ProgressionState* m = ProgressionState::Current())
    if (const CarData* car = m->GetCarInfo(_currentCarId); car && car->Unlocked() && !car->Purchased())
      return RefusePurchase(car->UnlockCost());
  // Only the wallet is refreshed here: SetCars would hide the panel about to open. The buttons
  // behind it catch up when the panel is closed or the car is selected.
  ShowWallet();
  if (engine::SceneObject* panel = _purchasedView.get()) panel->SetShown(true);
  ProgressionState* manager = ProgressionState::Current();
  CarData* car = manager ? manager->GetCarInfo(_currentCarId) : nullptr;
  if (!car) return;
  if (engine::Image* icon = _purchasedIconCar.get()) icon->sprite = ScreenSprites::Get(car->Icon_CarShop());
  SetLabel(_purchasedNameCar, car->Name());
  SetLabel(_purchasedUpgrade1, std::to_string(car->Current_Upgrade_Engine()));
  SetLabel(_purchasedUpgrade2, std::to_string(car->Current_Upgrade_Suspension()));
  SetLabel(_purchasedUpgrade3, std::to_string(car->Current_Upgrade_Steering()));
}

void ShopView::SelectCarPurchasedView() {
  ProgressionRequests::Target().SelectCar(_currentCarId);
  SetCars();
}

// SetCars hides the panel as its first step and then replaces the purchase button, now that the
// car is bought.
void ShopView::ClosePurchasedView() { SetCars(); }

// Turns a press and release into a step of one car. The press only records its x; the rest is
// decided on release, so a longer swipe still moves one car.
void ShopView::OnFrame() {
  // A swipe under the pause panel must not browse the cars.
  if (PlayState::IsPaused()) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    _xStartTouchPosition =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position.x : engine::Input::mousePosition().x;
    return;
  }
  if (!engine::Input::GetMouseButtonUp(0)) return;
  if (SnapScrolling* snap = _snaoScrolling.get())
    if (snap->isScrolling || snap->_isManualSelect) return;
  const float x =
      engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position.x : engine::Input::mousePosition().x;
  if (engine::ScrollView* view = _scrollRect.get())
    if (view->velocity().x != 0.0f) return;
  const float d = std::fabs(std::fabs(x) - std::fabs(_xStartTouchPosition));
  // Dragging right goes back, dragging left goes on. From 600 to 450 covers 150 pixels, more than
  // kSwipePixels, and shows the next car; from 600 to 520 covers 80 and does nothing.
  if (x > _xStartTouchPosition) {
    if (_currentCarId > 0 && d > kSwipePixels) PreviousCarArrow();
  } else {
    if (_currentCarId < ItemCount() - 1 && d > kSwipePixels) NextCarArrow();
  }
}
