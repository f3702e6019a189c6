#pragma once
// The level sequence as authored data: scene names in play order.
#include <string>
#include <vector>

#include "engine/reflect/record.h"

// One entry of the old-style level list.
struct Level {
  std::string LevelScene;  // name of a level scene
  static void Reflect(engine::RecordFields<Level>& f);
};

struct LevelFunnel {
  std::vector<std::string> Levels;
  static void Reflect(engine::RecordFields<LevelFunnel>& f);
};
