#pragma once
// ShopView: the car shop. Only its channels exist so far; the screen itself comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"

class ShopView : public engine::Behaviour {
 public:
  // Each passes a car index.
  static inline engine::Channel<int> SwapCar;
  static inline engine::Channel<int> PurchaseCar;
  static inline engine::Channel<int> CheckCar;
};
