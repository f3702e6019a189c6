#include "game/flow/game_manager.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_transaction.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/play_state.h"
#include "game/framework/pref_store.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"
#include "game/screens/ui_upgrades.h"
#include "game/screens/win_view.h"
#include "sdk/publisher/mgp.h"

using engine::Log;

namespace {

constexpr const char* kIndexLevelKey = "indexLevel";
constexpr const char* kLevelNumberKey = "levelNumber";
constexpr const char* kRestartLevelKey = "restartLevel";
constexpr const char* kLevelUpFirstKey = "levelUpFirst";
constexpr int kTargetFrameRate = 60;       // frames per second
constexpr int kAnalyticsTargetSet = 4;     // the publisher's target set for game events
constexpr float kSaveRetrySeconds = 5.0f;  // how often a save that failed is tried again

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
  if (Instance.get() == this) {
    m_tierBought = UpgradesManager::TierBought.Add(this, &GameManager::ReportTierBought);
    m_carUnlocked = UpgradesManager::CarUnlocked.Add(this, &GameManager::ReportCarUnlocked);
    // The screens' buttons that leave or finish the level.
    m_screenRequests.push_back(InGameView::RestartPressed.Add(this, &GameManager::GoRestartLevel));
    m_screenRequests.push_back(WinView::RewardTaken.Add(this, &GameManager::LevelComplete));
    m_screenRequests.push_back(UI_Upgrades::PreviousLevelAsked.Add(this, &GameManager::GoToPreviousLevel));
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
  // A save that failed (a full disk, a store locked by another program) keeps its changes in
  // memory; try again now and then rather than only at the player's next action.
  if (engine::Preferences::SaveFailing()) {
    m_saveRetryIn -= engine::Time::unscaledDeltaTime;
    if (m_saveRetryIn <= 0.0f) {
      m_saveRetryIn = kSaveRetrySeconds;
      engine::Preferences::Save();
    }
  }
  if (DEBUG_GoToLevel) {
    DEBUG_GoToLevel = false;
    GoToSpecificLevel();
  }
}

void GameManager::OnDestroyed() {
  if (Instance.get() == this) Instance.reset();
}

// Only the game manager that stays reports, as only it is the Instance the purchases once named.
void GameManager::ReportTierBought(UpgradeType upgradeType, int level) {
  if (Instance.get() == this) AnalyticUpgrade(upgradeType, level);
}

void GameManager::ReportCarUnlocked(int carIndex) {
  if (Instance.get() == this) AnalyticCarUnlocked(carIndex);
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
  // Whatever leaves the level (restart, next level, home, a debug jump) resumes time first.
  PlayState::Resume();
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

void GameManager::SetLevel(LevelRun* level) {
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
  engine::Ref<LevelRun> level = _currentLevel;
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
  {
    engine::PrefsTransaction position;  // the list position and the level number agree
    SaveLevel();
    SaveLevelNumber();
  }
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
  // The win screen opens the level finish's transaction around the reward and this call; the
  // scope here keeps the list position and the level number together when it is called alone.
  engine::PrefsTransaction finish;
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
  engine::PrefsTransaction jump;
  if (_levelNumber > 1) _levelNumber -= 1;
  if (_indexLevel > 0) _indexLevel -= 1;
  SaveLevel();
  SaveLevelNumber();
  LoadLevel();
}

void GameManager::GoToNextLevelDebug() {
  engine::PrefsTransaction jump;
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
  engine::PrefsTransaction jump;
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

// Every event goes out once the progress it reports is saved (at once outside a transaction), so
// the analytics never count a level or a purchase that a crash took back.
void GameManager::AnalyticLevelUp() {
  engine::PrefsTransaction::AfterCommit([level = _levelNumber] { MGPGameProgression::LevelUp(level, {}); });
}

void GameManager::AnalyticMissionStart(int carIndex) {
  MGPGameProgression::MissionStarted(_levelNumber, {{"carIndex", carIndex}});
}

void GameManager::AnalyticMissionLose() {
  engine::PrefsTransaction lose;
  SaveLevelRestart();
  engine::PrefsTransaction::AfterCommit([] { MGPGameProgression::MissionFailed({}); });
}

void GameManager::AnalyticMissionComplete() {
  engine::PrefsTransaction::AfterCommit([] { MGPGameProgression::MissionComplete({}); });
}

void GameManager::AnalyticCarUnlocked(int carIndex) {
  engine::PrefsTransaction::AfterCommit([carIndex] {
    MGPAnalytics::LogEvent(kAnalyticsTargetSet, "carSelected", {{"carIndex", carIndex}}, false, false);
  });
}

void GameManager::AnalyticUpgrade(UpgradeType upgradeType, int level) {
  const char* type = "power";
  if (upgradeType == UpgradeType::Suspension) type = "grip";
  if (upgradeType == UpgradeType::Steering) type = "steer";
  engine::PrefsTransaction::AfterCommit([type = std::string(type), level] {
    MGPAnalytics::LogEvent(kAnalyticsTargetSet, "powerUpClick", {{"type", type}, {"level", level}}, false, false);
  });
}
