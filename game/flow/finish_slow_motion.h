#pragma once
// FinishSlowMotion: the short slow motion of the finish burst. Time eases down to a third of its
// tuned pace, holds there while the confetti flies and the camera swings, and eases back, on the
// real clock so that the slowed game does not stretch it. It only ever asks for a
// share of the tuned time scale (PlayState::SetEffectTimeShare): a pause still stops time
// and holds the slow motion where it is, and when this component stops (its level is left,
// restarted or reloaded) time runs at the tuned scale again. Physics keeps its fixed step in game
// time, so the slowed car moves as it would, only slower.
#include "engine/runtime/component.h"

class FinishSlowMotion : public engine::Script {
 public:
  static constexpr float kSlowShare = 0.3f;  // of the tuned time scale at the slowest
  static constexpr float kEaseIn = 0.2f;     // seconds of real time
  static constexpr float kHold = 0.8f;       // seconds of real time
  static constexpr float kEaseOut = 0.6f;    // seconds of real time
  static constexpr float kLength = kEaseIn + kHold + kEaseOut;

  // The share of the tuned time scale `seconds` of real time into the slow motion.
  static float ShareAt(float seconds);

  // Starts it again from the beginning.
  void Play();
  bool playing() const { return m_playing; }

  void OnFrame() override;
  void OnDisabled() override;

 private:
  void Finish();
  bool m_playing = false;
  float m_elapsed = 0.0f;  // seconds of real time, not counting pauses
};
