#pragma once
// PlayState: what every module reads of the play in progress, each value written by the one
// module that knows it. The scene flow pauses and resumes and the finish effects slow time; the
// touch listener holds and releases the screen. Input, props and screens read the values here
// instead of asking those modules, which sit above them. Main thread only.
#include <algorithm>
#include <cmath>

#include "engine/core/channel.h"
#include "engine/runtime/time.h"
#include "game/debug/data_holder.h"

class PlayState {
 public:
  // True while the game is paused: time stands still and the pause panel covers the screen.
  static bool IsPaused() { return s_paused; }

  // Stops time until Resume.
  static void Pause() {
    s_paused = true;
    engine::Time::timeScale = 0.0f;
  }

  // Time runs again at the tuned scale (times the effect share) and Resumed is raised (the pause
  // panel closes on it). Does nothing while the game is not paused, so every way out of a level
  // may call it.
  static void Resume() {
    if (!s_paused) return;
    s_paused = false;
    s_effectBase = TunedTimeScale();
    engine::Time::timeScale = s_effectBase * s_effectShare;
    Resumed.Raise();
  }

  static inline engine::Channel<> Resumed;

  // A passing effect (the finish's slow motion) runs the game at this share of its pace (the time
  // scale when the effect began, the tuned one after a resume); 1 when none runs, and back at 1
  // time runs at that pace again. A pause still stops time, and resuming keeps the share. Values
  // are clamped to [kMinEffectShare, 1]; anything that is not a number counts as 1.
  static void SetEffectTimeShare(float share) {
    share = std::isnan(share) ? 1.0f : std::clamp(share, kMinEffectShare, 1.0f);
    if (share == s_effectShare) return;
    // An effect starting scales the pace time runs at now (a pause resumes at the tuned one), and
    // gives exactly that pace back when it ends.
    if (s_effectShare == 1.0f) s_effectBase = s_paused ? TunedTimeScale() : engine::Time::timeScale;
    s_effectShare = share;
    if (!s_paused) engine::Time::timeScale = s_effectBase * s_effectShare;
  }
  static float EffectTimeShare() { return s_effectShare; }
  static constexpr float kMinEffectShare = 0.05f;

  // The time scale a resumed game runs at.
  static float TunedTimeScale() { return DataHolder::Data ? DataHolder::Data->TimeScale : 1.0f; }

  // True while the first touch (or the gamepad's virtual finger) holds the screen.
  static inline bool screenHeld = false;

 private:
  static inline bool s_paused = false;
  static inline float s_effectShare = 1.0f;
  static inline float s_effectBase = 1.0f;  // the pace the effect share scales
};
