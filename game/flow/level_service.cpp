/*
 * Drives one level as a single coroutine: find the scene's objects, await the menu, await the
 * drive, then await the win or lose screen and return the drive's result. The first frame hands
 * the service to the game manager, creating one from the template if none is running. While the
 * coroutine is suspended, the per-frame update and the coin callbacks keep the HUD current, using
 * the links, the start distance and the playing flag that the coroutine sets. Since the service
 * can be destroyed during a wait, the coroutine checks for that after each one before touching a
 * member.
 */
#include "game/flow/level_service.h"

#include <algorithm>
#include <string>

#include "engine/async/routine.h"
#include "engine/core/log.h"
#include "engine/core/vector3.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/fade_group.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/driving/trigger_events.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/finish_slow_motion.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_state_manager.h"
#include "game/progression/progression_requests.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/tutorial_manager.h"
#include "game/screens/win_view.h"

using engine::Log;
using engine::Object;
using engine::Ref;

namespace {

// A won drive waits out both delays, 0.5 + 0.5 = 1 second, before the win screen; a lost one waits
// only this first delay.
constexpr float kAfterDriveDelay = 0.5f;    // seconds from the end of the drive to the next step
constexpr float kFinishCameraDelay = 0.5f;  // seconds on the finish camera before the win screen
constexpr const char* kFinishTag = "Finish";

template <class T>
T* Require(T* found, const char* what) {
  // Inside StartLevelAsync this exception ends the level flow, so a scene lacking a required
  // object stops there instead of failing later on a null pointer.
  if (!found) throw std::runtime_error(std::string("LevelService: the scene has no ") + what);
  return found;
}

}  // namespace

void LevelService::OnFirstFrame() {
  if (!GameManager::Instance) {
    if (!_gameManagerTemplate.valid()) {
      Log::Error(
          "LevelService: no game manager is running and no game manager template is set; the level "
          "does not start");
      return;
    }
    engine::SceneObject* made = engine::Spawn(_gameManagerTemplate);
    GameManager* manager = made ? made->Get<GameManager>() : nullptr;
    if (!manager) {
      Log::Error("LevelService: the game manager template made no GameManager; the level does not start");
      return;
    }
    // Opened without the loader scene: this scene is the level, so no level load of its own.
    manager->IsLoaderScene = false;
  }
  // Instance is read again here, so a manager spawned above must have registered itself by the
  // time Spawn returns.
  GameManager::Instance->SetLevel(this);
}

void LevelService::OnFrame() { CheckProgress(); }

// Static and given the reference, so it reads no member of a service that may already be gone.
void LevelService::EnsureAlive(const Ref<LevelService>& self) {
  if (!self) throw LevelAbandoned();
}

engine::Task<PlayerResult> LevelService::StartLevelAsync(int levelNumber, bool isRestartLevel) {
  // Taken before the first wait, while the service certainly exists; it turns empty once the
  // service is destroyed.
  const Ref<LevelService> self(this);
  if (AudioManager::Instance) AudioManager::Instance->CheckSources();
  _levelNumber = levelNumber;
  CheckCoins();
  CheckLinks();
  // Needs CheckLinks first, which fills in both ends. Measured once, before the menu, and used as
  // the full length for all later progress.
  _startDistance = engine::Vector3::Distance(_playerControls->transform()->position(), _finish->position());
  if (GameStateManager::Inst) GameStateManager::Inst->SetLevelNumber(levelNumber);
  const bool isTutorial = CheckingTutorial(levelNumber);

  co_await _menuView->ShowView(_shopView.get(), isTutorial, isRestartLevel, levelNumber);
  EnsureAlive(self);

  UpgradesManager* upgrades = Require(UpgradesManager::Instance.get(), "UpgradesManager");
  // The event counts cars from 1, so car index 0 is reported as 1.
  if (GameManager::Instance) GameManager::Instance->AnalyticMissionStart(upgrades->CurrentCar() + 1);
  // Ends the pause state the canvas enters on its first frame. The reset may come after a short
  // delay, so its listeners can run after the lines below.
  if (GameStateManager::Inst) GameStateManager::Inst->PlayButtonPressed();
  // Balance after any menu purchases and before the first coin, kept so the lose screen can show
  // what this drive earned.
  const int money = upgrades->Currency();
  _isPlay = true;
  if (_inGameView) {
    const bool steerHint = TutorialManager::Instance && TutorialManager::Instance->IsSteerTutorialOnLevel(levelNumber);
    _inGameView->ShowView(levelNumber, money, steerHint);
  }
  SetJoystickAlpha(1.0f);
  // Replaces the reference found before the menu; the search may come back empty, hence the check
  // that follows.
  CheckPlayer();
  Require(_playerControls.get(), "PlayerControls");

  // The HUD takes its steering hint down as the drive ends (PlayerControls::DriveEnded).
  const PlayerResult result = co_await _playerControls->StartPlayerAsync(_inGameView.get() != nullptr);
  EnsureAlive(self);

  if (_inGameView) _inGameView->CloseView();
  _isPlay = false;
  SetJoystickAlpha(0.0f);
  if (result == PlayerResult::Finish && AudioManager::Instance) {
    AudioManager::Instance->PlayAudioOnce(AudioType::FinishLine);
    AudioManager::Instance->PlayFinalAudio();
  }
  if (result == PlayerResult::Finish) CrowdCheer::CheerAll();
  if (_playerControls) _playerControls->StopPlayer();

  co_await WaitSeconds(kAfterDriveDelay);
  EnsureAlive(self);

  if (result != PlayerResult::Finish) {
    if (GameManager::Instance) GameManager::Instance->AnalyticMissionLose();
    // With 500 at the start and 620 now, the summary shows 120.
    const int kept = UpgradesManager::Instance ? UpgradesManager::Instance->Currency() - money : 0;
    _loseView->SetDriveSummary(DriveProgress(), kept);
    co_await _loseView->ShowView(result);
    EnsureAlive(self);
    co_return result;
  }

  if (_playerControls) _playerControls->SetFinishCamera(true);
  co_await WaitSeconds(kFinishCameraDelay);
  EnsureAlive(self);
  if (_playerControls) _playerControls->PlayFinishParticles();
  PlayFinishSlowMotion();
  if (AudioManager::Instance) AudioManager::Instance->PlayAudioOnce(AudioType::FireWorks);

  // Fetched again rather than reusing the pointer from before the drive, which was held across
  // several waits.
  UpgradesManager* m = Require(UpgradesManager::Instance.get(), "UpgradesManager");
  WinView* win = Require(_winView.get(), "WinView");
  if (m->IsLastCarUnlocked()) {
    co_await win->ShowViewWithoutNextCar(m->Currency(), m->GetLevelFinishRewardInfo(levelNumber), levelNumber);
  } else {
    // The bar runs from the progress before this level to the progress after it: finishing level 5
    // passes the values for 4 and 5.
    const float progressCar = m->GetPercentProgressToNextUnlock(levelNumber - 1);
    const float progressNextCar = m->GetPercentProgressToNextUnlock(levelNumber);
    co_await win->ShowView(progressCar, progressNextCar, m->GetNextCarInfo(), m->Currency(),
                           m->GetLevelFinishRewardInfo(levelNumber), levelNumber);
  }
  EnsureAlive(self);
  co_return result;
}

void LevelService::CheckCoins() {
  _coinsOnLevel.clear();
  const Ref<LevelService> self(this);
  for (TriggerEvents* coin : Object::FindAll<TriggerEvents>()) {
    _coinsOnLevel.emplace_back(coin);
    // Assigned, not added, so running this twice cannot pay a coin twice. The captured reference
    // makes a pickup after the service is gone do nothing.
    coin->CoinCollect = [self] {
      if (self) self->CoinCollect();
    };
  }
}

bool LevelService::CheckingTutorial(int level) {
  return TutorialManager::Instance && TutorialManager::Instance->IsForceTutorialOnLevel(level);
}

void LevelService::CoinCollect() {
  // Comes before the HUD update below, which reads the balance back.
  ProgressionRequests::Target().AddReward(CashType::Pickup, _levelNumber, false);
  AddCurrency.Raise(CashType::Pickup, _levelNumber, false);
  if (AudioManager::Instance) AudioManager::Instance->PlayAudioOnce(AudioType::CollectCash);
  HapticsService::Medium();
  if (_inGameView && UpgradesManager::Instance) _inGameView->SetMoney(UpgradesManager::Instance->Currency());
}

// Fills the links the rest of the flow relies on. The HUD and the shop are optional and may stay
// null; a missing finish, joystick, car, menu, win or lose screen throws. Every screen except the
// menu is then hidden, as the menu opens the level.
void LevelService::CheckLinks() {
  engine::SceneObject* finish = Require(engine::SceneObject::FindWithTag(kFinishTag), "object tagged \"Finish\"");
  _finish = finish->transform();
  _joystick = Require(Object::FindFirst<Joystick>(), "Joystick");
  _playerControls = Require(Object::FindFirst<PlayerControls>(), "PlayerControls");
  _menuView = Require(Object::FindFirst<MenuView>(), "MenuView");
  _inGameView = Object::FindFirst<InGameView>();
  _winView = Require(Object::FindFirst<WinView>(), "WinView");
  _loseView = Require(Object::FindFirst<LoseView>(), "LoseView");
  _shopView = Object::FindFirst<ShopView>();
  SetJoystickAlpha(0.0f);
  if (_shopView) _shopView->sceneObject()->SetShown(false);
  if (_inGameView) _inGameView->sceneObject()->SetShown(false);
  _winView->sceneObject()->SetShown(false);
  _loseView->sceneObject()->SetShown(false);
}

void LevelService::PlayFinishSlowMotion() {
  // Reuses the component if the object already has one, so repeated calls do not stack several.
  auto* slow = Get<FinishSlowMotion>();
  if (!slow) slow = sceneObject()->Add<FinishSlowMotion>();
  slow->Play();
}

void LevelService::CheckPlayer() { _playerControls = Object::FindFirst<PlayerControls>(); }

float LevelService::DriveProgress() const {
  if (!_playerControls || !_finish || _startDistance <= 0.0f) return 0.0f;
  const float d = engine::Vector3::Distance(_finish->position(), _playerControls->transform()->position());
  // Straight-line distance, not road length: starting 200 away with 50 left gives 150 / 200 =
  // 0.75. A car 250 away would give -0.25, which is raised to 0.
  return std::clamp((_startDistance - d) / _startDistance, 0.0f, 1.0f);
}

// Runs every frame but reports only between the start and the end of the drive. Unlike
// DriveProgress it passes the ratio on unclamped, so it can be negative when the car is farther
// away than at the start.
void LevelService::CheckProgress() {
  if (!_isPlay || !_inGameView || !_playerControls || !_finish) return;
  // A car placed on the finish line gives no way to measure progress.
  if (_startDistance <= 0.0f) return;
  const float d = engine::Vector3::Distance(_finish->position(), _playerControls->transform()->position());
  _inGameView->SetProgress((_startDistance - d) / _startDistance);
}

engine::Routine LevelService::Delay(float time) { co_await engine::Wait{time}; }

// Wraps the timed routine in a task so that StartLevelAsync can await it.
engine::Task<> LevelService::WaitSeconds(float seconds) { return engine::AsTask(*this, Delay(seconds)); }

void LevelService::SetJoystickAlpha(float alpha) {
  if (!_joystick) return;
  // Only the opacity changes and the object stays shown; a joystick without a fade group is left
  // as it is.
  if (auto* group = _joystick->Get<engine::FadeGroup>()) group->alpha = alpha;
}
