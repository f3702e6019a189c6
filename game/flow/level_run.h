#pragma once
// LevelRun: what the game manager runs in each level scene, one level from the upgrade menu to
// the result screen. The level service is the one kind; the manager knows no more of it, so the
// service may use the manager and never the other way round.
#include <stdexcept>

#include "engine/async/task.h"
#include "engine/runtime/component.h"
#include "game/shared_types.h"

// Thrown into a level flow that wakes up after its service was destroyed (a screen kept across a
// scene load completed its task); the game manager drops such a flow without a word.
class LevelAbandoned : public std::runtime_error {
 public:
  LevelAbandoned() : std::runtime_error("the level service was destroyed") {}
};

class LevelRun : public engine::Script {
 public:
  // Runs the level; completes with the drive's result once the result screen is done.
  virtual engine::Task<PlayerResult> StartLevelAsync(int levelNumber, bool isRestartLevel) = 0;
};
