#pragma once
// WinView: the screen after a finished drive. It reveals a level-cleared banner, the level's
// reward and, while cars remain to unlock, the progress towards the next car. A tap on claim or
// continue credits the reward, completes the level with the game manager and flies the reward
// icons into the wallet counter while it rolls up; a progress of 1 or more then offers the next
// car on the new-car panel (use it or lose it). The screen changes neither wallet nor cars
// itself: it asks through ProgressionRequests.
#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/core/color.h"
#include "engine/runtime/object.h"
#include "game/screens/canvas_view.h"
#include "game/shared_types.h"

#include <string>

class CarData;
namespace engine {
class Button;
class FadeGroup;
class SceneObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class WinView : public CanvasView {
 public:
  // The reward was taken (claim or continue): the level is complete. Raised inside the save that
  // pays the reward, so the game manager's level position is kept with it.
  static inline engine::Channel<> RewardTaken;

  // --- authored ---
  engine::Ref<engine::SceneObject> _carProgressPanel;
  engine::Ref<engine::Image> _levelCleared;
  engine::Ref<engine::Image> _backCarIcon;
  engine::Ref<engine::Image> _carIcon;  // filled; the fill shows the progress
  engine::Ref<engine::Text> _progressToNextCarText;
  engine::Ref<engine::Transform> _countMoneyTransform;  // where the reward icons fly to
  engine::Ref<engine::Text> _countMoney;
  engine::Ref<engine::SceneObject> _moneyLevelTransform;  // each child is one reward icon
  engine::Ref<engine::Text> _moneyLevel;
  engine::Ref<engine::FadeGroup> _moneylevelCanvas;
  engine::Ref<engine::Button> _claimX3Button;
  engine::Ref<engine::Button> _continueButton;
  engine::Ref<engine::SceneObject> _nextCarPanel;
  engine::Ref<engine::Image> _newCarImage;
  engine::Ref<engine::Button> _useButton;
  engine::Ref<engine::Button> _loseButton;
  engine::Ref<engine::Text> _upgrade1, _upgrade2, _upgrade3;  // engine, steering, suspension
  engine::Ref<engine::Text> _nameCar;
  // Optional: the new car's price on the use-it button (in the warning colour while the wallet
  // cannot pay it) and the note shown when the wallet cannot pay.
  engine::Ref<engine::SceneObject> _priceTag;
  engine::Ref<engine::Text> _priceText;
  engine::Ref<engine::SceneObject> _refusedNote;
  engine::Ref<engine::Text> _refusedText;
  engine::Color _priceColor = engine::Color::white();
  engine::Color _warningColor = engine::Color::white();

  static constexpr float kShakeSeconds = 0.4f;  // the price's shake when the wallet cannot pay

  // Each completes once, when the screen is done. countMoney is the wallet before the level
  // reward, moneyLevel the reward; progress values are fractions of the way to the next car.
  // Virtual so that tests of the level service can stand in for the screen.
  virtual engine::Task<> ShowView(float progressCar, float progressNextCar, CarData* nextCar, int countMoney,
                                  int moneyLevel, int levelNumber);
  virtual engine::Task<> ShowViewWithoutNextCar(int countMoney, int moneyLevel, int levelNumber);

  void OnContinueClick();
  // Claims three times the reward; no control of the shipped layout offers it.
  void OnClaimX3Click();
  // Buys and drives the new car; a wallet that cannot pay gets "Not enough coins" and a shake of
  // the price, and the offer stays open (lose it moves on; the car stays for sale in the garage).
  void OnUseItClick();
  void OnLoseItClick();

  // "45%" for 0.456: the whole percent, truncated.
  static std::string PercentText(float progress);

  bool isDone() const { return _winViewTask.IsCompleted(); }
  int currentMoneyLevel() const { return _currentMoneyLevel; }

 private:
  void ResetCarProgressItems();
  void AttachContinue();
  // What both showings share: the reward reset, the progress panel up, the wallet before the
  // reward and the continue buttons wired.
  void PrepareShow(int countMoney, int moneyLevel, int levelNumber);
  void AnimationWithoutCarPanel(int levelMoney);
  void AnimationProgressPanel(float progress, int levelMoney);
  void RewardStep(int levelMoney);
  // Credits the reward once, tripled for the triple claim, and starts the flight to the wallet.
  void Claim(bool isClaimX3);
  void MoneyAnimation(bool isClaimX3);
  void CheckingNewCar();
  void SetNewCarPanel();
  void ResetNewCar();
  void DisableClaimButtons();
  // The price of the new car, coloured by whether the wallet can pay it.
  void ShowPrice();
  void RefuseUseIt();

  engine::CompletionSource<> _winViewTask;
  float _progressNewCar = 0.0f;
  int _currentMoneyLevel = 0;
  CarData* _nextCar = nullptr;  // a table record; tables live for the whole run
  int _levelNumber = 0;
};
