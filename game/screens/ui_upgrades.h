#pragma once
// UI_Upgrades: the developer upgrades panel. Only its channels exist so far; the panel itself
// comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class UI_Upgrades : public engine::Behaviour {
 public:
  static inline engine::Channel<> UpdateUpgradesData;
  static inline engine::Channel<int> AddCurrency;  // raw amount
  static inline engine::Channel<UpgradeType> DoUpgrade;
  static inline engine::Channel<UpgradeType> DoDowngrade;
  static inline engine::Channel<int> SwapCar;  // offset in the roster
};
