#pragma once
// WinView: the win screen. Only its channels and the operations the level service awaits exist so
// far (trivial bodies); the screen itself comes later.
#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class CarData;

class WinView : public engine::Behaviour {
 public:
  // Each passes a car index.
  static inline engine::Channel<int> UnlockCar;
  static inline engine::Channel<int> PurchaseCar;
  static inline engine::Channel<int> SwapCar;
  static inline engine::Channel<int> CheckCar;
  // Cash type, level number, whether the triple claim was taken.
  static inline engine::Channel<CashType, int, bool> AddCurrency;

  // Each completes once, when the screen is done. countMoney is the wallet before the level
  // reward, moneyLevel the reward.
  virtual engine::Task<> ShowView(float /*progressCar*/, float /*progressNextCar*/, CarData* /*nextCar*/,
                                  int /*countMoney*/, int /*moneyLevel*/, int /*levelNumber*/) {
    return engine::Task<>::CompletedTask();
  }
  virtual engine::Task<> ShowViewWithoutNextCar(int /*countMoney*/, int /*moneyLevel*/, int /*levelNumber*/) {
    return engine::Task<>::CompletedTask();
  }
};
