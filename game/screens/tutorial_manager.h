#pragma once
// TutorialManager: answers, by level number, which levels show the steering hint, force the
// upgrade tutorial, or have an upgrade-tutorial entry. Level numbers are the player's 1-based
// counter, not positions in the level list.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/screens/tutorial_data.h"

class TutorialManager : public engine::Script {
 public:
  static inline engine::Ref<TutorialManager> Instance;

  // --- authored; a scene recipe sets these inside the construction batch, before OnCreate ---
  std::vector<int> _levelsSteerTutorial;
  std::vector<int> _levelsForceTutorial;
  std::shared_ptr<const TutorialData> _tutorialData;

  void OnCreate() override;
  void OnDestroyed() override;

  bool IsSteerTutorialOnLevel(int levelNumber) const;
  bool IsForceTutorialOnLevel(int levelNumber) const;
  bool IsTutorialOnLevel(int levelNumber) const;
  // The entry of that level; an all-zero entry (with a warning) for a level without one.
  TutorialHelper GetTutorialData(int levelNumber) const;

  // The table at `path` under the assets folder; a missing or malformed file is logged and gives
  // an empty table.
  static std::shared_ptr<const TutorialData> LoadData(const std::string& path = "data/TutorialData.json");

 private:
  void PairValues();

  std::map<int, TutorialHelper> _pairedTutorials;
};
