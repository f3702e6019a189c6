#pragma once
// MenuView: the upgrade menu. Only its channels and the operation the level service awaits exist
// so far (trivial body); the screen itself comes later.
#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class ShopView;

class MenuView : public engine::Behaviour {
 public:
  static inline engine::Channel<> UpdateUpgradesData;
  static inline engine::Channel<UpgradeType> DoUpgrade;

  // Completes once, when the player presses play.
  virtual engine::Task<> ShowView(ShopView* /*shop*/, bool /*isTutorial*/, bool /*isRestartLevel*/,
                                  int /*levelNumber*/) {
    return engine::Task<>::CompletedTask();
  }
};
