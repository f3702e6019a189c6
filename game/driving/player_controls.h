#pragma once
// PlayerControls: the player's car controller. Only its channel exists so far; the controller
// itself comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"

class PlayerControls : public engine::Behaviour {
 public:
  static inline engine::Channel<> AskForCarParams;
};
