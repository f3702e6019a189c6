/*
 * Each level passes through one optional slot, m_open, which AfterFrame fills and advances: opened
 * when a LevelService is found, driving once play starts, ended when the car reports its drive
 * completed, then given a result from the win or lose screen. Coin events add to the open record
 * only between driving and ended. A scene load empties the slot, and only a drive with a known
 * result is stored first.
 */
#include "game/autopilot/level_recorder.h"

#include <fmt/format.h>

#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/text.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_service.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/lose_view.h"
#include "game/screens/win_view.h"

using engine::Object;

namespace autopilot {

std::string FormatRecord(const LevelRecord& r) {
  return fmt::format("level {} | scene {} | {} | coins {} | wallet {} | drive {:.1f} s", r.levelNumber, r.scene,
                     engine::EnumToString(r.result), r.coins, r.wallet, r.driveSeconds);
}

LevelRecorder::LevelRecorder() {
  // Both handlers capture this, so the recorder must stay at one address while they are connected;
  // its copies are deleted.
  m_coin = LevelService::AddCurrency.Connect([this](CashType t, int level, bool triple) { OnCoin(t, level, triple); });
  m_sceneLoaded = engine::Scenes::sceneLoaded().Connect([this](engine::Scene&) { OnSceneLoaded(); });
}

LevelRecorder::~LevelRecorder() = default;

void LevelRecorder::OnCoin(CashType type, int, bool) {
  if (type == CashType::Pickup && m_open && m_open->driving && !m_open->ended) ++m_open->record.coins;
}

// A scene load ends the level whose drive is over: the result screen has been left.
void LevelRecorder::OnSceneLoaded() {
  if (!m_open) return;
  if (m_open->ended && m_open->resultKnown) {
    // With no UpgradesManager alive the wallet stays 0.
    if (UpgradesManager* m = UpgradesManager::Instance.get()) m_open->record.wallet = m->Currency();
    m_records.push_back(m_open->record);
    m_sinceProgress = 0.0f;
  }
  // A level left before its drive ended (a restart) is not a level played.
  m_open.reset();
  m_car = nullptr;
}

void LevelRecorder::AfterFrame() {
  // Menus and abandoned drives count too; only a stored record sets this back to 0.
  m_sinceProgress += engine::Time::deltaTime;
  LevelService* service = m_service.Get();
  if (!m_open && service) {
    m_open.emplace();
    m_open->record.scene = engine::Scenes::GetActiveScene().name();
  }
  if (!m_open) return;
  // The stages are separate ifs, so one frame can carry a level through several of them.
  if (!m_open->driving && service && service->isPlay()) {
    m_open->driving = true;
    m_open->started = engine::Time::time;
    if (GameManager* gm = GameManager::Instance.get()) m_open->record.levelNumber = gm->levelNumber();
  }
  if (m_open->driving && !m_open->ended) {
    PlayerControls* car = m_activeCar.Get();
    // The search finds active cars only, so the last one found is kept: a car switched off as its
    // drive ends can still be asked whether it completed.
    if (car) m_car = car;
    if (PlayerControls* c = m_car.get(); c && c->driveCompleted()) {
      m_open->ended = true;
      m_open->record.driveSeconds = engine::Time::time - m_open->started;
    }
  }
  // The result screens tell how the drive ended; the lose screen names the reason.
  if (m_open->ended && !m_open->resultKnown) {
    WinView* win = m_win.Get();
    LoseView* lose = m_lose.Get();
    if (win && win->isRunning()) {
      m_open->record.result = PlayerResult::Finish;
      m_open->resultKnown = true;
    } else if (lose && lose->isRunning()) {
      const engine::Text* reason = lose->_loseText.get();
      // A missing label or any other text falls through to Crash.
      const bool offTrack = reason && reason->text == LoseView::LoseText(PlayerResult::OffTrack);
      m_open->record.result = offTrack ? PlayerResult::OffTrack : PlayerResult::Crash;
      m_open->resultKnown = true;
    }
  }
}

}  // namespace autopilot
