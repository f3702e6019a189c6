#pragma once
// GameManager: lives for the whole run. It sets up the publisher services, owns the level
// sequence (the list of level scenes, the position of the next level in it and the player's
// ever-growing level number), runs each level scene's level service and loads the next scene when
// the level is over. It is also the one place that reports progression and analytics events.
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/flow/level_funnel.h"
#include "game/flow/level_run.h"
#include "game/shared_types.h"

class GameManager : public engine::Script {
 public:
  static inline engine::Ref<GameManager> Instance;

  // --- authored ---
  std::vector<Level> _levels;
  std::shared_ptr<const LevelFunnel> m_levelFunnel;
  // true: the level list is _levels; false: m_levelFunnel->Levels.
  bool UseOldStyleSceneHandling = true;
  bool IsLoaderScene = false;
  int DEBUG_chooseLevelNumber = 0;
  // Set to jump to DEBUG_chooseLevelNumber on the next frame.
  bool DEBUG_GoToLevel = false;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // Called by the level service on its first frame: registers it and starts the level.
  void SetLevel(LevelRun* level);
  // Loads the scene of the active list's entry at the level position.
  void LoadLevel();
  // Called by the win screen: advances the level position and the level number and saves them.
  void LevelComplete();
  void GoRestartLevel();
  // Marks the current level as lost or restarted at least once (never level 1).
  void SaveLevelRestart();

  // Debug jumps; each saves and loads the resulting level.
  void GoToPreviousLevel();
  void GoToNextLevelDebug();
  void GoToSpecificLevel();

  void AnalyticLevelUp();
  void AnalyticMissionStart(int carIndex);
  void AnalyticMissionLose();
  void AnalyticMissionComplete();
  // Progression's purchases reach these through its TierBought and CarUnlocked channels.
  void AnalyticCarUnlocked(int carIndex);
  void AnalyticUpgrade(UpgradeType upgradeType, int level);

  int indexLevel() const { return _indexLevel; }
  int levelNumber() const { return _levelNumber; }
  // Scene names of the active level list, in play order.
  std::vector<std::string> ActiveLevels() const;
  // The task of the level now running (invalid before the first SetLevel).
  const engine::Task<>& levelTask() const { return m_levelTask; }

 private:
  // Progression's purchase channels, while this is the game manager that stays.
  engine::Subscription m_tierBought;
  engine::Subscription m_carUnlocked;
  std::vector<engine::Subscription> m_screenRequests;  // the screens' channels, likewise
  void ReportTierBought(UpgradeType upgradeType, int level);
  void ReportCarUnlocked(int carIndex);
  void SaveLevel();
  void SaveLevelNumber();
  int GetLevel();
  int GetLevelNumber();
  engine::Task<> StartLevel();
  void CheckFirstLevelAnalyticLevelUp();
  bool CheckLevelRestart();
  void AdvanceIndex();

  engine::Ref<LevelRun> _currentLevel;
  int _indexLevel = 0;
  int _levelNumber = 1;
  engine::Task<> m_levelTask;
  float m_saveRetryIn = 0.0f;  // seconds until a failed save is tried again
};
