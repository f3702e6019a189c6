#include "game/flow/game_state_manager.h"

#include <string>

#include "engine/async/routine.h"
#include "engine/input/screen.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/audio/settings_view.h"
#include "game/components/play_state.h"
#include "game/flow/game_manager.h"
#include "game/screens/in_game_view.h"

namespace {
constexpr float kResetDelay = 0.01f;                    // seconds of game time between play and the reset
const engine::Vector2 kPortraitReference{1440, 2960};   // canvas units
const engine::Vector2 kLandscapeReference{2048, 2732};  // canvas units

void SetShown(const engine::Ref<engine::SceneObject>& go, bool shown) {
  if (go) go->SetShown(shown);
}
}  // namespace

// The division drops the fraction: 1080x1920 gives 1 and portrait, 1920x1080 gives 0 and
// landscape. A width of zero skips the division and counts as portrait.
engine::Vector2 GameStateManager::ReferenceResolutionFor(int width, int height) {
  // Integer quotient: any screen at least as tall as it is wide counts as portrait.
  const int q = width > 0 ? height / width : 1;
  return q >= 1 ? kPortraitReference : kLandscapeReference;
}

void GameStateManager::OnCreate() {
  m_resumed = PlayState::Resumed.Add(this, &GameStateManager::OnResumed);
  m_hudPause = InGameView::PausePressed.Add(this, &GameStateManager::OnHudPause);
  if (auto* scaler = Get<engine::CanvasScale>())
    scaler->referenceResolution = ReferenceResolutionFor(engine::Screen::width(), engine::Screen::height());
}

void GameStateManager::OnFirstFrame() {
  Inst = this;
  if (_levelServiceTemplate.valid()) engine::Spawn(_levelServiceTemplate);
  // Reset raises ResetEvent and hides the buttons; EndGame then shows the play button again and
  // leaves the state at Pause. In the opposite order the level would open without a play button.
  Reset();
  EndGame();
}

void GameStateManager::OnDestroyed() {
  // A scene replaced while paused or in a slow motion (a restart, a debug jump, a load from
  // elsewhere) leaves time running at the tuned scale.
  PlayState::SetEffectTimeShare(1.0f);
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

// Sets the state only: time keeps running and IsPaused stays as it was.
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
  if (PlayState::IsPaused()) {
    Resume();
  } else {
    Pause();
  }
}

void GameStateManager::OnHudPause() {
  if (Inst.get() == this) PauseButtonPressed();
}

void GameStateManager::ResumeButtonPressed() {
  if (PlayState::IsPaused()) Resume();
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

void GameStateManager::LeavePause() { PlayState::Resume(); }

void GameStateManager::BackButtonPressed() {}

void GameStateManager::Pause() {
  SetShown(PauseOverlayScreen, true);
  state = State::Pause;
  PlayState::Pause();
}

void GameStateManager::Resume() { PlayState::Resume(); }

// However the pause ends (this canvas's buttons, the game manager leaving the level), the panel
// closes with it.
void GameStateManager::OnResumed() {
  SetShown(PauseOverlayScreen, false);
  if (SettingsView* settings = SettingsPanel.get()) settings->Close();
  state = State::Play;
}
