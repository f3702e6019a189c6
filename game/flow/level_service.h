#pragma once
// LevelService: runs one level from the upgrade menu to the result screen. One lives in each level
// scene; on its first frame it registers with the game manager, which awaits StartLevelAsync and
// then loads the next scene. It owns no screen and no car: it finds them, calls them and awaits
// the tasks they return.
#include <stdexcept>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "game/flow/level_run.h"
#include "game/shared_types.h"

class PlayerControls;
class MenuView;
class LoseView;
class WinView;
class InGameView;
class ShopView;
class Joystick;
class TriggerEvents;
namespace engine {
class Transform;
}

class LevelService : public LevelRun {
 public:
  // Cash type, level number, triple flag; raised on every coin pickup.
  static inline engine::Channel<CashType, int, bool> AddCurrency;

  // --- authored ---
  // The game manager made when the scene was opened without the loader scene.
  engine::Template _gameManagerTemplate;

  void OnFirstFrame() override;
  void OnFrame() override;

  // Runs the level; completes with the drive's result once the result screen is done.
  engine::Task<PlayerResult> StartLevelAsync(int levelNumber, bool isRestartLevel) override;

  bool isPlay() const { return _isPlay; }
  float startDistance() const { return _startDistance; }
  const std::vector<engine::Ref<TriggerEvents>>& coinsOnLevel() const { return _coinsOnLevel; }

 private:
  void CheckCoins();
  bool CheckingTutorial(int level);
  void CoinCollect();
  void CheckLinks();
  void CheckPlayer();
  // Eases time down and back up while the confetti flies (a component of this object).
  void PlayFinishSlowMotion();
  void CheckProgress();
  // The share of the road from the start to the finish the car has covered, 0..1.
  float DriveProgress() const;
  engine::Routine Delay(float time);
  engine::Task<> WaitSeconds(float seconds);
  void SetJoystickAlpha(float alpha);
  // Throws LevelAbandoned when this service is gone.
  static void EnsureAlive(const engine::Ref<LevelService>& self);

  engine::Ref<PlayerControls> _playerControls;
  engine::Ref<MenuView> _menuView;
  engine::Ref<LoseView> _loseView;
  engine::Ref<WinView> _winView;
  engine::Ref<InGameView> _inGameView;
  engine::Ref<ShopView> _shopView;
  std::vector<engine::Ref<TriggerEvents>> _coinsOnLevel;
  int _levelNumber = 0;
  engine::Ref<Joystick> _joystick;
  engine::Ref<engine::Transform> _finish;
  bool _isPlay = false;
  float _startDistance = 0.0f;
};
