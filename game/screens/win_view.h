#pragma once
// WinView: the win screen. Only its channels exist so far; the screen itself comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class WinView : public engine::Behaviour {
 public:
  // Each passes a car index.
  static inline engine::Channel<int> UnlockCar;
  static inline engine::Channel<int> PurchaseCar;
  static inline engine::Channel<int> SwapCar;
  static inline engine::Channel<int> CheckCar;
  // Cash type, level number, whether the triple claim was taken.
  static inline engine::Channel<CashType, int, bool> AddCurrency;
};
