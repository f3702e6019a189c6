#pragma once
// GameManager: STUB. Only the analytics entry points the progression code calls exist, and they
// only log; the real game manager replaces this file.
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/shared_types.h"

class GameManager : public engine::Behaviour {
 public:
  static inline engine::Ref<GameManager> Instance;

  void AnalyticCarUnlocked(int carIndex) {
    engine::Log::Info("GameManager stub: carSelected " + std::to_string(carIndex));
  }
  void AnalyticUpgrade(UpgradeType upgradeType, int level) {
    engine::Log::Info("GameManager stub: powerUpClick " + std::to_string(static_cast<int>(upgradeType)) + " " +
                      std::to_string(level));
  }
};
