/*
 * Turns the real time since Play into a share of the time scale, frame by frame; both ways out,
 * reaching full length or being disabled, reset the share to 1.
 */
#include "game/flow/finish_slow_motion.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/runtime/time.h"
#include "game/components/play_state.h"

float FinishSlowMotion::ShareAt(float seconds) {
  // The negated comparison sends NaN, as well as zero and negatives, to full speed.
  if (!(seconds > 0.0f) || seconds >= kLength) return 1.0f;
  if (seconds < kEaseIn) return 1.0f + (kSlowShare - 1.0f) * engine::math::SmoothStep(0.0f, 1.0f, seconds / kEaseIn);
  if (seconds < kEaseIn + kHold) return kSlowShare;
  // At 1.3 s, back is 0.5 and the share is 0.3 + 0.7 * 0.5 = 0.65.
  const float back = (seconds - kEaseIn - kHold) / kEaseOut;
  return kSlowShare + (1.0f - kSlowShare) * engine::math::SmoothStep(0.0f, 1.0f, back);
}

void FinishSlowMotion::Play() {
  m_playing = true;
  m_elapsed = 0.0f;
}

void FinishSlowMotion::OnFrame() {
  if (!m_playing) return;
  // A pause holds the slow motion where it stands; it goes on after the resume.
  if (PlayState::IsPaused()) return;
  m_elapsed += engine::Time::unscaledDeltaTime;
  if (m_elapsed >= kLength) {
    Finish();
    return;
  }
  PlayState::SetEffectTimeShare(ShareAt(m_elapsed));
}

void FinishSlowMotion::OnDisabled() {
  if (m_playing) Finish();
}

void FinishSlowMotion::Finish() {
  m_playing = false;
  PlayState::SetEffectTimeShare(1.0f);
}
