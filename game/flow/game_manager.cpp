#include "game/flow/game_manager.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "game/flow/level_service.h"
#include "game/framework/pref_store.h"
#include "sdk/publisher/mgp.h"

using engine::Log;

namespace {

constexpr const char* kIndexLevelKey = "indexLevel";
constexpr const char* kLevelNumberKey = "levelNumber";
constexpr const char* kRestartLevelKey = "restartLevel";
constexpr const char* kLevelUpFirstKey = "levelUpFirst";
constexpr int kTargetFrameRate = 60;        // frames per second
constexpr int kAnalyticsTargetSet = 4;      // the publisher's target set for game events

std::string RestartKey(int levelNumber) { return kRestartLevelKey + std::to_string(levelNumber); }

}  // namespace

void Level::Reflect(engine::RecordFields<Level>& f) { ENGINE_FIELD(f, LevelScene).Hint("scene"); }

void LevelFunnel::Reflect(engine::RecordFields<LevelFunnel>& f) {
  ENGINE_FIELD(f, Levels).Hint("level scene names in play order");
}

void GameManager::OnCreate() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    Object::Destroy(sceneObject());
  }
  MGPCore::Setup();
  engine::App::targetFrameRate = kTargetFrameRate;
  Object::KeepAcrossLoads(sceneObject());
}

void GameManager::OnFirstFrame() {
  if (!IsLoaderScene) return;
  _indexLevel = GetLevel();
  _levelNumber = GetLevelNumber();
  LoadLevel();
}

void GameManager::OnFrame() {
  if (DEBUG_GoToLevel) {
    DEBUG_GoToLevel = false;
    GoToSpecificLevel();
  }
}

void GameManager::OnDestroyed() {
  if (Instance.get() == this) Instance.reset();
}

std::vector<std::string> GameManager::ActiveLevels() const {
  std::vector<std::string> names;
  if (UseOldStyleSceneHandling) {
    for (const Level& l : _levels) names.push_back(l.LevelScene);
  } else if (m_levelFunnel) {
    names = m_levelFunnel->Levels;
  }
  return names;
}

void GameManager::LoadLevel() {
  const std::vector<std::string> levels = ActiveLevels();
  if (levels.empty()) {
    Log::Error("GameManager: the level list is empty; no level scene to load");
    return;
  }
  const int count = static_cast<int>(levels.size());
  if (_indexLevel < 0 || _indexLevel >= count) {
    // A position saved before the list was shortened, or a damaged store.
    const int fixed = _indexLevel < 0 ? 0 : _indexLevel % count;
    Log::Warning("GameManager: level position " + std::to_string(_indexLevel) + " is outside the level list of " +
                 std::to_string(count) + "; using " + std::to_string(fixed));
    _indexLevel = fixed;
  }
  engine::Scenes::LoadScene(levels[static_cast<size_t>(_indexLevel)]);
}

void GameManager::SetLevel(LevelService* level) {
  _currentLevel = level;
  const std::string& active = engine::Scenes::GetActiveScene().name();
  const std::vector<std::string> levels = ActiveLevels();
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] == active) {
      _indexLevel = static_cast<int>(i);
      break;
    }
  }
  _levelNumber = GetLevelNumber();
  m_levelTask = StartLevel();
}

engine::Task<> GameManager::StartLevel() {
  engine::Ref<GameManager> self(this);
  engine::Ref<LevelService> level = _currentLevel;
  CheckFirstLevelAnalyticLevelUp();
  const bool isRestart = CheckLevelRestart();
  if (!level) co_return;
  try {
    co_await level->StartLevelAsync(_levelNumber, isRestart);
  } catch (const LevelAbandoned&) {
    co_return;  // the level's scene went away first; the new scene runs its own level
  } catch (const std::exception& e) {
    Log::Error(std::string("GameManager: the level ended with an error; staying in this scene: ") + e.what());
    co_return;
  }
  if (!self) co_return;
  SaveLevel();
  SaveLevelNumber();
  LoadLevel();
}

void GameManager::AdvanceIndex() {
  const int count = static_cast<int>(ActiveLevels().size());
  if (_indexLevel < count - 1) {
    _indexLevel += 1;
  } else {
    _indexLevel = 0;
  }
}

void GameManager::LevelComplete() {
  AnalyticMissionComplete();
  _levelNumber += 1;
  AdvanceIndex();
  AnalyticLevelUp();
  SaveLevel();
  SaveLevelNumber();
}

void GameManager::GoRestartLevel() {
  SaveLevelRestart();
  LoadLevel();
}

void GameManager::SaveLevelRestart() {
  if (_levelNumber > 1) MGPrefStore::SetInt(RestartKey(_levelNumber), 1);
}

void GameManager::GoToPreviousLevel() {
  if (_levelNumber > 1) _levelNumber -= 1;
  if (_indexLevel > 0) _indexLevel -= 1;
  SaveLevel();
  SaveLevelNumber();
  LoadLevel();
}

void GameManager::GoToNextLevelDebug() {
  _levelNumber += 1;
  AdvanceIndex();
  SaveLevel();
  SaveLevelNumber();
  LoadLevel();
}

void GameManager::GoToSpecificLevel() {
  const int count = static_cast<int>(ActiveLevels().size());
  if (count == 0) {
    Log::Error("GameManager: the level list is empty; no level scene to load");
    return;
  }
  _indexLevel = std::clamp(DEBUG_chooseLevelNumber, 0, count - 1);
  _levelNumber = _indexLevel + 1;
  SaveLevel();
  SaveLevelNumber();
  LoadLevel();
}

void GameManager::SaveLevel() { MGPrefStore::SetInt(kIndexLevelKey, _indexLevel); }

void GameManager::SaveLevelNumber() { MGPrefStore::SetInt(kLevelNumberKey, _levelNumber); }

int GameManager::GetLevel() { return MGPrefStore::GetInt(kIndexLevelKey, 0); }

int GameManager::GetLevelNumber() {
  const int stored = MGPrefStore::GetInt(kLevelNumberKey, 1);
  if (stored < 1) {
    // Level numbers start at 1; tables indexed by it must never see 0 or less.
    Log::Warning("GameManager: stored level number " + std::to_string(stored) + " is below 1; using 1");
    return 1;
  }
  return stored;
}

void GameManager::CheckFirstLevelAnalyticLevelUp() {
  if (engine::Preferences::HasKey(kLevelUpFirstKey)) return;
  AnalyticLevelUp();
  MGPrefStore::SetInt(kLevelUpFirstKey, 1);
}

bool GameManager::CheckLevelRestart() {
  if (_levelNumber < 2) return false;
  return engine::Preferences::HasKey(RestartKey(_levelNumber));
}

void GameManager::AnalyticLevelUp() { MGPGameProgression::LevelUp(_levelNumber, {}); }

void GameManager::AnalyticMissionStart(int carIndex) {
  MGPGameProgression::MissionStarted(_levelNumber, {{"carIndex", carIndex}});
}

void GameManager::AnalyticMissionLose() {
  SaveLevelRestart();
  MGPGameProgression::MissionFailed({});
}

void GameManager::AnalyticMissionComplete() { MGPGameProgression::MissionComplete({}); }

void GameManager::AnalyticCarUnlocked(int carIndex) {
  MGPAnalytics::LogEvent(kAnalyticsTargetSet, "carSelected", {{"carIndex", carIndex}}, false, false);
}

void GameManager::AnalyticUpgrade(UpgradeType upgradeType, int level) {
  const char* type = "power";
  if (upgradeType == UpgradeType::Suspension) type = "grip";
  if (upgradeType == UpgradeType::Steering) type = "steer";
  MGPAnalytics::LogEvent(kAnalyticsTargetSet, "powerUpClick", {{"type", std::string(type)}, {"level", level}}, false,
                         false);
}
