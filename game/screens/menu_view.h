#pragma once
// MenuView: the upgrade menu shown before every drive. For the selected car it shows the wallet
// and one button per upgrade type with its price, "LVL level/max" and a row of pips coloured by
// how far the car has come. It opens the car shop, leads the player through the forced tutorial
// upgrades, guides upgrades up to the tutorial table's limits and points at the cheapest upgrade
// on a replayed level. It never changes progression itself: it asks through ProgressionRequests
// and reads the manager's queries back.
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/core/color.h"
#include "engine/render/sprite.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "game/screens/canvas_view.h"
#include "game/screens/color_upgrade_progress.h"
#include "game/shared_types.h"

class CarData;
class SettingsView;
class ShopView;
namespace engine {
class Animation;
class Button;
class SceneObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class MenuView : public CanvasView {
 public:
  static constexpr float kPipFillSeconds = 0.5f;

  // --- authored ---
  std::vector<ColorUpgradeProgress> _colorUpgrades;  // rising thresholds
  engine::Template _templateProgress;                // one pip; its first child holds the fill image
  engine::Ref<engine::Animation> _upgradeAnim;
  engine::Ref<engine::Image> _backPower, _backSusp, _backSteer;
  // Button backgrounds: a type at its maximum, and otherwise.
  std::shared_ptr<engine::Sprite> _spriteBackMax, _spriteBackMoney;
  engine::Color _colorBackMax = engine::Color::white(), _colorBackMoney = engine::Color::white();
  engine::Ref<engine::Text> _levelPower, _levelSusp, _levelSteer;
  engine::Ref<engine::Text> _costPower, _costSusp, _costSteer;
  engine::Ref<engine::Button> _buttonPower, _buttonSusp, _buttonSteer;
  engine::Ref<engine::Transform> _parentProgressPower, _parentProgressSusp, _parentProgressSteer;
  engine::Ref<engine::Text> _moneyCounter;
  engine::Ref<engine::SceneObject> _tutorialBack;  // carries an image that catches touches
  engine::Ref<engine::SceneObject> _powerAnimation, _suspAnimation, _steerAnimation;
  engine::Ref<engine::SceneObject> _playButton;  // the prompt to hold and drive
  engine::Ref<engine::SceneObject> _animationButtonShop;
  engine::Ref<SettingsView> _settingsView;  // opened by the menu's settings button

  // Completes once, when the player starts the drive. Virtual so that tests of the level
  // service can stand in for the menu.
  virtual engine::Task<> ShowView(ShopView* shop, bool isTutorial, bool isRestartLevel, int levelNumber);

  void OnPointerEnter();
  // Opens the car shop; nothing while the game is paused.
  void OpenShopView();
  void OpenSettings();
  void ReturnFromShop();
  void Action_PowerUpgrade();
  void Action_SuspencionUpgrade();
  void Action_SteeringUpgrade();

  bool isTutorial() const { return _isTutorial; }
  bool isRestartLevel() const { return _isRestartLevel; }
  engine::Color GetColorInProgress(int currentLevel, int minLevel, int maxLevel) const {
    return ColorUpgradeProgress::ColorInProgress(_colorUpgrades, currentLevel, minLevel, maxLevel);
  }

 private:
  void SetView();
  void ControlUpgradeView(int levelUpgrade, int countUpgrade, int minLevel, int maxLevel, engine::Transform* parent);
  void DisableTutorial();
  void AfterPurchase(UpgradeType type);
  void SetTutorialCatchesTouches(bool on);
  bool TutorialBlocksPlay() const;
  void UpdatePlayPrompt();
  void EndTutorialOutOfMoney();

  const CarData* currentCar = nullptr;  // the car shown last (table records live for the run)
  bool _isChangedCar = false;
  engine::CompletionSource<> _task;
  engine::Ref<ShopView> _shopView;
  bool _isTutorial = false;
  bool _isTutorialHelper = false;
  bool _isRestartLevel = false;
  int _levelNumber = 0;
};
