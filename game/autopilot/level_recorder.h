#pragma once
// LevelRecorder: watches the levels being played and keeps one record per level played: the
// level number, the scene, the drive's result, the coins picked up, the wallet once the result
// screen was left and the drive's length in game time. It only observes; the game runs the
// same with or without it.
//
// Call AfterFrame once after every Runtime::Step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/channel.h"
#include "engine/reflect/enum_info.h"
#include "engine/runtime/object.h"
#include "game/autopilot/cached_find.h"
#include "game/shared_types.h"

ENGINE_ENUM_NAMES(PlayerResult, "Finish", "Crash", "OffTrack");

class LevelService;
class LoseView;
class PlayerControls;
class WinView;

namespace autopilot {

struct LevelRecord {
  int levelNumber = 0;
  std::string scene;
  PlayerResult result = PlayerResult::Crash;
  int coins = 0;   // pickups collected in the drive
  int wallet = 0;  // after the result screen
  float driveSeconds = 0.0f;
};

// "level 3 | scene level_03 | Finish | coins 7 | wallet 420 | drive 24.6 s"
std::string FormatRecord(const LevelRecord& r);

class LevelRecorder {
 public:
  LevelRecorder();
  ~LevelRecorder();
  LevelRecorder(const LevelRecorder&) = delete;
  LevelRecorder& operator=(const LevelRecorder&) = delete;

  void AfterFrame();

  const std::vector<LevelRecord>& records() const { return m_records; }
  // Game seconds since the last level record (or since the start): how long the game has gone
  // without finishing a level.
  float secondsSinceProgress() const { return m_sinceProgress; }

 private:
  void OnSceneLoaded();
  void OnCoin(CashType type, int level, bool triple);

  struct Open {
    LevelRecord record;
    bool driving = false;
    bool ended = false;
    bool resultKnown = false;
    float started = 0.0f;
  };
  std::optional<Open> m_open;
  std::vector<LevelRecord> m_records;
  engine::Ref<PlayerControls> m_car;
  CachedFind<LevelService> m_service;
  CachedFind<PlayerControls> m_activeCar{true};
  CachedFind<WinView> m_win;
  CachedFind<LoseView> m_lose;
  float m_sinceProgress = 0.0f;
  engine::Subscription m_coin;
  engine::Subscription m_sceneLoaded;
};

}  // namespace autopilot
