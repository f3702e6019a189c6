#pragma once
// The tutorial table: per level number, up to which tier the upgrade menu guides the player.
#include <vector>

#include "engine/reflect/record.h"

struct TutorialHelper {
  int LevelHelp = 0;  // the level number this entry applies to; the key of the entry
  int EngineUpgradeMax = 0;
  int SuspensionUpgradeMax = 0;
  int SteeringUpgradeMax = 0;
  static void Reflect(engine::RecordFields<TutorialHelper>& f);
};

struct TutorialData {
  std::vector<TutorialHelper> _tutorials;
  const std::vector<TutorialHelper>& Tutorials() const { return _tutorials; }
  static void Reflect(engine::RecordFields<TutorialData>& f);
};
