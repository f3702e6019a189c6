#include "game/flow/game_state_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/async/routine.h"
#include "engine/input/screen.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/audio/settings_view.h"
#include "game/debug/data_holder.h"
#include "game/flow/game_manager.h"

namespace {
constexpr float kResetDelay = 0.01f;  // seconds of game time between play and the reset
const engine::Vector2 kPortraitReference{1440, 2960};   // canvas units
const engine::Vector2 kLandscapeReference{2048, 2732};  // canvas units

void SetShown(const engine::Ref<engine::SceneObject>& go, bool shown) {
  if (go) go->SetShown(shown);
}
}  // namespace

engine::Vector2 GameStateManager::ReferenceResolutionFor(int width, int height) {
  // Integer quotient: any screen at least as tall as it is wide counts as portrait.
  const int q = width > 0 ? height / width : 1;
  return q >= 1 ? kPortraitReference : kLandscapeReference;
}

void GameStateManager::OnCreate() {
  if (auto* scaler = Get<engine::CanvasScale>())
    scaler->referenceResolution = ReferenceResolutionFor(engine::Screen::width(), engine::Screen::height());
}

void GameStateManager::OnFirstFrame() {
  Inst = this;
  if (_levelServiceTemplate.valid()) engine::Spawn(_levelServiceTemplate);
  Reset();
  EndGame();
}

void GameStateManager::OnDestroyed() {
  // A scene replaced while paused or in a slow motion (a restart, a debug jump, a load from
  // elsewhere) leaves time running at the tuned scale.
  SetEffectTimeShare(1.0f);
  LeavePause();
  if (Inst.get() == this) Inst.reset();
}

void GameStateManager::Reset() {
  SetShown(PlayButton, false);
  SetShown(NextLevelButton, false);
  ResetEvent.Raise();
  state = State::Play;
  SetShown(PauseOverlayScreen, false);
}

void GameStateManager::EndGame() {
  SetShown(PlayButton, true);
  state = State::Pause;
}

void GameStateManager::EndLevel() { SetShown(NextLevelButton, true); }

void GameStateManager::SetLevelNumber(int number) {
  if (LevelText) LevelText->SetText("LEVEL " + std::to_string(number));
}

void GameStateManager::PlayButtonPressed() {
  if (ReloadSceneOnReset && isRunning()) {
    StartRoutine(ResetAfter(kResetDelay));
  } else {
    Reset();
  }
}

engine::Routine GameStateManager::ResetAfter(float seconds) {
  co_await engine::Wait{seconds};
  Reset();
}

void GameStateManager::RestartLevel() {
  if (!GameManager::Instance) return;
  GameManager::Instance->SaveLevelRestart();
  GameManager::Instance->LoadLevel();
}

void GameStateManager::NextButtonPressed() {
  if (GameManager::Instance) GameManager::Instance->GoToNextLevelDebug();
}

void GameStateManager::PrevButtonPressed() {
  if (GameManager::Instance) GameManager::Instance->GoToPreviousLevel();
}

void GameStateManager::PauseButtonPressed() {
  if (s_paused) {
    Resume();
  } else {
    Pause();
  }
}

void GameStateManager::ResumeButtonPressed() {
  if (s_paused) Resume();
}

void GameStateManager::RestartButtonPressed() {
  LeavePause();
  if (GameManager* manager = GameManager::Instance.get()) manager->GoRestartLevel();
}

void GameStateManager::HomeButtonPressed() {
  LeavePause();
  // The level's own scene again, opening on its upgrade menu; unlike a restart it marks nothing.
  if (GameManager* manager = GameManager::Instance.get()) manager->LoadLevel();
}

void GameStateManager::LeavePause() {
  if (!s_paused) return;
  if (GameStateManager* flow = Inst.get()) {
    flow->Resume();
    return;
  }
  s_paused = false;
  s_effectBase = TunedTimeScale();
  engine::Time::timeScale = s_effectBase * s_effectShare;
}

void GameStateManager::SetEffectTimeShare(float share) {
  share = std::isnan(share) ? 1.0f : std::clamp(share, kMinEffectShare, 1.0f);
  if (share == s_effectShare) return;
  // An effect starting scales the pace time runs at now (a pause resumes at the tuned one), and
  // gives exactly that pace back when it ends.
  if (s_effectShare == 1.0f) s_effectBase = s_paused ? TunedTimeScale() : engine::Time::timeScale;
  s_effectShare = share;
  if (!s_paused) engine::Time::timeScale = s_effectBase * s_effectShare;
}

float GameStateManager::TunedTimeScale() { return DataHolder::Data ? DataHolder::Data->TimeScale : 1.0f; }

void GameStateManager::BackButtonPressed() {}

void GameStateManager::Pause() {
  SetShown(PauseOverlayScreen, true);
  state = State::Pause;
  s_paused = true;
  engine::Time::timeScale = 0.0f;
}

void GameStateManager::Resume() {
  SetShown(PauseOverlayScreen, false);
  if (SettingsView* settings = SettingsPanel.get()) settings->Close();
  state = State::Play;
  s_paused = false;
  s_effectBase = TunedTimeScale();
  engine::Time::timeScale = s_effectBase * s_effectShare;
}
