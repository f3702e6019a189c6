#pragma once
// GameStateManager: the scene-flow component on a level scene's main canvas. It fits the canvas
// to the screen, creates the scene's level service on its first frame, shows the level caption
// and serves the level canvas's buttons: play, pause and resume, restart, next and previous.
#include <functional>

#include "engine/core/channel.h"
#include "engine/core/vector2.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "game/components/play_state.h"

class SettingsView;

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class GameStateManager : public engine::Script {
 public:
  enum class State { Play = 0, Pause = 1 };

  static inline engine::Ref<GameStateManager> Inst;
  // Raised on every Reset.
  static inline engine::Channel<> ResetEvent;

  // --- authored ---
  engine::Template _levelServiceTemplate;
  engine::Ref<engine::SceneObject> PlayButton;
  engine::Ref<engine::SceneObject> NextLevelButton;
  engine::Ref<engine::Text> LevelText;
  // The pause panel, drawn over every screen and catching every press while shown.
  engine::Ref<engine::SceneObject> PauseOverlayScreen;
  // Closed whenever the game resumes (opened from the pause panel or the menu).
  engine::Ref<SettingsView> SettingsPanel;
  // Play resets after a short delay instead of at once.
  bool ReloadSceneOnReset = true;

  State state = State::Play;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

  // Hides the play and next buttons and the pause overlay, raises ResetEvent, state = Play.
  // (Also what the authoring tools' reset runs.)
  void Reset() override;
  void EndGame();
  void EndLevel();
  void SetLevelNumber(int number);
  void PlayButtonPressed();
  void RestartLevel();
  void NextButtonPressed();
  void PrevButtonPressed();
  // Pauses, or resumes when paused (the HUD's pause button, Escape, a gamepad's menu button).
  void PauseButtonPressed();
  void BackButtonPressed();
  // The pause panel's buttons. Restart and home leave the pause (time runs again) before the
  // level's scene is loaded anew.
  void ResumeButtonPressed();
  void RestartButtonPressed();
  void HomeButtonPressed();

  // True while the game is paused (PlayState keeps it, for the modules below the flow).
  static bool IsPaused() { return PlayState::IsPaused(); }
  // Every way out of a level passes here first: a pause is ended and time runs at the tuned
  // scale again. Does nothing when the game is not paused.
  static void LeavePause();

  static auto AddResetListener(std::function<void()> handler) { return ResetEvent.Add(std::move(handler)); }
  // Lasts as long as the returned subscription, which the listener keeps.
  template <class C>
  [[nodiscard]] static engine::Subscription AddResetListener(C* obj, void (C::*method)()) {
    return ResetEvent.Add(obj, method);
  }

  // The canvas reference resolution for a screen of that size in pixels.
  static engine::Vector2 ReferenceResolutionFor(int width, int height);

 private:
  void Pause();
  void Resume();
  void OnResumed();
  void OnHudPause();

  engine::Subscription m_resumed;   // PlayState::Resumed: the panel closes with every resume
  engine::Subscription m_hudPause;  // InGameView::PausePressed
  engine::Routine ResetAfter(float seconds);
};
