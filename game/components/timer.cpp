#include "game/components/timer.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using engine::Time;

Timer* Timer::AddTimer(engine::Transform* tar, const std::string& timerName) {
  engine::SceneObject* go = engine::SceneObject::Create(timerName);
  go->transform()->SetParent(tar, true);
  return go->Add<Timer>();
}

float Timer::Ratio() const {
  if (duration == 0.0f || state == State::Stopped) return 0.0f;
  if (state == State::Paused) return pauseRatio;
  const double elapsed = Time::preciseTime - startTime;
  // The engine's one timer rule: a cycle is over once the frame times reach it within tolerance.
  if (duration > 0.0f && Time::Reached(elapsed, duration)) return 1.0f;
  return engine::math::Clamp01(static_cast<float>(elapsed / duration));
}

void Timer::Stop() {
  state = State::Stopped;
  duration = 0.0f;
}

void Timer::Reset(float _duration, float autoCompletePercent, bool _repeat) {
  if (_duration != -1.0f) duration = _duration;
  Repeat = _repeat;
  startTime = Time::preciseTime - duration * autoCompletePercent;
  if (duration != 0.0f) state = State::Active;
}

void Timer::Pause(float _duration) {
  PauseDuration = _duration > 0.0f ? _duration : 0.0f;
  pauseStartTime = Time::preciseTime;
  pauseRatio = Ratio();
  state = State::Paused;
}

void Timer::Resume() {
  startTime = Time::preciseTime - pauseRatio * duration;
  if (duration != 0.0f) state = State::Active;
}

void Timer::ChangeSpeed(float newFactor) {
  const float factor = std::max(0.0001f, newFactor);
  // The duration at factor 1 is taken while the timer still runs at factor 1, so repeated changes
  // scale from it rather than compounding, and a change to factor 1 from 1 keeps the duration
  // instead of dividing a never-set origDuration.
  if (currentFactor == 1.0f) origDuration = duration;
  const float ratio = Ratio();
  currentFactor = factor;
  duration = origDuration / factor;
  startTime = Time::preciseTime - ratio * duration;
  if (duration != 0.0f) state = State::Active;
}

void Timer::OnFrame() {
  if (state == State::Stopped) return;
  if (duration == 0.0f) {
    state = State::Stopped;
    return;
  }
  if (state == State::Paused && PauseDuration > 0.0f && Time::preciseTime - pauseStartTime > PauseDuration) Resume();
  if (Ratio() >= 1.0f) {
    if (Repeat) {
      startTime = Time::preciseTime;
      state = State::Active;
    } else {
      duration = 0.0f;
      state = State::Stopped;
    }
    TimerComplete.Raise();
  }
}
