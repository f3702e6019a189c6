#pragma once
// ShopView: the car shop, opened from the upgrade menu. Every car of the roster appears twice:
// as an item of a snap-scrolling carousel and as a large podium picture that slides so that the
// browsed car stands mid-screen. Below them: the browsed car's name, three radial gauges of its
// tiers and the one action button that fits its state (in use, use, purchase, locked). Arrows
// and horizontal swipes step through the cars. The shop changes nothing itself: it asks through
// ProgressionRequests and reads the cars back from the manager.
#include <functional>

#include <vector>
#include "engine/core/color.h"

#include "engine/core/channel.h"
#include "engine/core/vector2.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "game/screens/canvas_view.h"
#include "game/screens/color_upgrade_progress.h"

class CarShopItem;
class CarShopPodiumView;
class ShopUpgradeView;
class SnapScrolling;
namespace engine {
class Button;
class SceneObject;
class RowLayout;
class Image;
class RectTransform;
class ScrollView;
class Text;
class Transform;
}  // namespace engine

class ShopView : public CanvasView {
 public:
  // A swipe must cover more than this many pixels to change the car.
  static constexpr float kSwipePixels = 100.0f;
  static constexpr float kShakeSeconds = 0.4f;  // the price's shake on a refused purchase

  // --- authored ---
  std::vector<ColorUpgradeProgress> _colorUpgrades;
  engine::Ref<engine::Text> _carName;
  engine::Ref<SnapScrolling> _snaoScrolling;
  engine::Template _templateFillUpgrade;
  engine::Ref<ShopUpgradeView> _upgrade1, _upgrade2, _upgrade3;  // engine, suspension, steering
  engine::Ref<engine::Button> _currentButton, _useButton, _purchaseButton, _lockedButton;
  engine::Ref<engine::RowLayout> _horizontalLayout;
  engine::Ref<engine::RectTransform> _scrollPanel;
  engine::Ref<engine::ScrollView> _scrollRect;
  engine::Ref<engine::Transform> _parentCarItems;  // the same object as _scrollPanel
  engine::Template _templateCarItem;
  engine::Ref<engine::Text> _lockedText;
  // Optional: the wallet, the browsed car's price on the purchase button (in the warning colour
  // while the wallet cannot pay it) and the note shown when a purchase is refused.
  engine::Ref<engine::Text> _moneyCounter;
  engine::Ref<engine::Text> _priceText;
  engine::Ref<engine::Text> _refusedText;
  engine::Color _priceColor = engine::Color::white();
  engine::Color _warningColor = engine::Color::white();
  engine::Ref<engine::SceneObject> _leftArrow, _rightArrow;
  engine::Ref<engine::SceneObject> _purchasedView;
  engine::Ref<engine::Image> _purchasedIconCar;
  engine::Ref<engine::Text> _purchasedNameCar;
  engine::Ref<engine::Text> _purchasedUpgrade1, _purchasedUpgrade2, _purchasedUpgrade3;
  float _speedAnimate = 5.0f;  // screen widths per second of the podium pictures
  engine::Ref<engine::Transform> _parentPodium;
  engine::Ref<engine::Transform> _leftPoint, _middlePoint, _rightPoint;
  engine::Template _templatePodiumView;

  void ShowView(std::function<void()> closeShopAction);
  void CloseView();
  void NextCarArrow();
  void PreviousCarArrow();
  void OnUseButton();
  // Buys the browsed car; a wallet that cannot pay gets "Not enough coins" and a shake of the
  // price instead of the purchased panel.
  void OnPurchaseButton();
  void ShowPurchasedView();
  void SelectCarPurchasedView();
  void ClosePurchasedView();
  // The carousel's report of its nearest panel; arrives every frame.
  void ScrollAndSnap(int id);
  void OnClickCarItem(int id);

  void OnFrame() override;

  int currentCarId() const { return _currentCarId; }
  const std::vector<engine::Ref<CarShopItem>>& carShopItems() const { return _carShopItems; }
  const std::vector<engine::Ref<CarShopPodiumView>>& carPodiumViews() const { return _carPodiumViews; }
  engine::Color GetColorInProgress(int currentLevel, int minLevel, int maxLevel) const {
    return ColorUpgradeProgress::ColorInProgress(_colorUpgrades, currentLevel, minLevel, maxLevel);
  }

 private:
  // Shows why the purchase did not happen.
  void RefusePurchase(int cost);
  // Puts the carousel on the browsed car and routes its reports to ScrollAndSnap.
  void InitCarousel(SnapScrolling& snap);
  // The wallet label counts to the wallet.
  void ShowWallet();
  void SetCars();
  void CheckArrows();
  int ItemCount() const { return static_cast<int>(_carShopItems.size()); }

  std::vector<engine::Ref<CarShopItem>> _carShopItems;
  std::vector<engine::Ref<CarShopPodiumView>> _carPodiumViews;
  int _currentCarId = 0;
  std::function<void()> _closeShopAction;
  float _xStartTouchPosition = 0.0f;
};
