#pragma once
// LevelService: runs one level. Only its coin-pickup channel exists so far; the service itself
// comes later.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

class LevelService : public engine::Behaviour {
 public:
  // Cash type, level number, triple flag.
  static inline engine::Channel<CashType, int, bool> AddCurrency;
};
