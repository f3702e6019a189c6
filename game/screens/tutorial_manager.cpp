/*
 * Turns the tutorial table into a map by level number when the manager is created, and answers
 * level queries from it and from two authored lists. The first manager becomes Instance; a later
 * one destroys itself. _tutorialData must be set before OnCreate, since the map is built there and
 * nowhere else.
 */
#include "game/screens/tutorial_manager.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

using engine::Log;

void TutorialHelper::Reflect(engine::RecordFields<TutorialHelper>& f) {
  ENGINE_FIELD(f, LevelHelp).Hint("level number");
  ENGINE_FIELD(f, EngineUpgradeMax).Hint("tier");
  ENGINE_FIELD(f, SuspensionUpgradeMax).Hint("tier");
  ENGINE_FIELD(f, SteeringUpgradeMax).Hint("tier");
}

void TutorialData::Reflect(engine::RecordFields<TutorialData>& f) { ENGINE_FIELD(f, _tutorials); }

std::shared_ptr<const TutorialData> TutorialManager::LoadData(const std::string& path) {
  try {
    return engine::Assets::Get<TutorialData>(path);
  } catch (const std::exception& e) {
    // Returning an empty table instead of passing the exception on lets the game continue, with
    // IsTutorialOnLevel false for every level.
    Log::Error(std::string("TutorialManager: the tutorial table could not be read; no tutorials: ") + e.what());
    return std::make_shared<const TutorialData>();
  }
}

void TutorialManager::OnCreate() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    Object::Destroy(this);
  }
  PairValues();
}

void TutorialManager::OnDestroyed() {
  // A destroyed duplicate must not clear the Instance held by the first manager.
  if (Instance.get() == this) Instance.reset();
}

void TutorialManager::PairValues() {
  _pairedTutorials.clear();
  if (!_tutorialData) return;
  for (const TutorialHelper& t : _tutorialData->Tutorials()) {
    // emplace leaves an existing key alone, so of two entries for level 3 the first stays and the
    // second is only logged.
    if (!_pairedTutorials.emplace(t.LevelHelp, t).second)
      Log::Warning("TutorialManager: the tutorial table lists level " + std::to_string(t.LevelHelp) +
                   " twice; the first entry is used");
  }
}

bool TutorialManager::IsSteerTutorialOnLevel(int levelNumber) const {
  return std::find(_levelsSteerTutorial.begin(), _levelsSteerTutorial.end(), levelNumber) != _levelsSteerTutorial.end();
}

bool TutorialManager::IsForceTutorialOnLevel(int levelNumber) const {
  return std::find(_levelsForceTutorial.begin(), _levelsForceTutorial.end(), levelNumber) != _levelsForceTutorial.end();
}

bool TutorialManager::IsTutorialOnLevel(int levelNumber) const { return _pairedTutorials.contains(levelNumber); }

TutorialHelper TutorialManager::GetTutorialData(int levelNumber) const {
  auto it = _pairedTutorials.find(levelNumber);
  if (it != _pairedTutorials.end()) return it->second;
  Log::Warning("TutorialManager: no tutorial entry for level " + std::to_string(levelNumber));
  TutorialHelper none;
  none.LevelHelp = levelNumber;
  return none;
}
