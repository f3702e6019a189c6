#pragma once
// MenuView: the upgrade menu. Only its channels exist so far; the screen itself comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class MenuView : public engine::Behaviour {
 public:
  static inline engine::Channel<> UpdateUpgradesData;
  static inline engine::Channel<UpgradeType> DoUpgrade;
};
