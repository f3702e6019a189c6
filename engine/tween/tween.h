#pragma once
// Tween and Sequence: handles to a playing tween. A tween plays from the moment it is created;
// configure it in the same frame with the fluent setters. A handle stays safe to use after its
// tween ended (every call then does nothing). Time: a tween created during a frame first moves in
// the next one (its start value is read in the tween pass of the frame it was created in when it
// has no delay); a tween created between frames moves by the whole next frame.
#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/tween_core.h"

namespace engine {

class Object;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::TweenCore> core) : m_core(std::move(core)) {}

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetRelative(bool relative = true);
  // true: advances on real time, also while Time::timeScale is 0.
  Tween& SetUpdate(bool ignoreTimeScale);
  // loops: number of plays, -1 for endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetAutoKill(bool autoKill);
  // The tween dies silently (no OnComplete) once `target` is destroyed; Tweens::Kill(target).
  Tween& SetTarget(Object* target);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Stops the tween where it is (complete = true: jumps to the end first, firing OnComplete).
  void Kill(bool complete = false);
  // Jumps to the end, firing what is due on the way and OnComplete.
  void Complete();
  void Pause();
  void Play();

  bool valid() const { return m_core != nullptr; }
  bool IsActive() const { return m_core && !m_core->killed; }
  bool IsPlaying() const { return IsActive() && !m_core->paused && !m_core->completed; }
  bool IsComplete() const { return m_core && m_core->completed; }
  // Seconds: one loop, and the whole timeline with delay and loops.
  float Duration() const { return m_core ? static_cast<float>(m_core->duration) : 0.0f; }
  float FullDuration() const { return m_core ? static_cast<float>(m_core->FullDuration()) : 0.0f; }
  float Elapsed() const { return m_core ? static_cast<float>(m_core->position) : 0.0f; }
  const std::shared_ptr<tween_detail::TweenCore>& core() const { return m_core; }

 protected:
  std::shared_ptr<tween_detail::TweenCore> m_core;
};

// A timeline of tweens and callbacks at fixed times. Tweens added to a sequence no longer play
// on their own; the sequence starts each one when its time comes (reading its start value then).
// A sequence can be filled only before it starts. Its default ease is Linear, so its times are
// seconds.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  // At the end of the sequence so far.
  Sequence& Append(const Tween& tween);
  // At the start time of the last tween appended, joined or inserted.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);

  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetEase(Ease ease) {
    Tween::SetEase(ease);
    return *this;
  }
  Sequence& SetUpdate(bool ignoreTimeScale) {
    Tween::SetUpdate(ignoreTimeScale);
    return *this;
  }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
    Tween::SetLoops(loops, type);
    return *this;
  }
  Sequence& SetAutoKill(bool autoKill) {
    Tween::SetAutoKill(autoKill);
    return *this;
  }
  Sequence& SetTarget(Object* target) {
    Tween::SetTarget(target);
    return *this;
  }
  Sequence& OnStart(std::function<void()> fn) {
    Tween::OnStart(std::move(fn));
    return *this;
  }
  Sequence& OnUpdate(std::function<void()> fn) {
    Tween::OnUpdate(std::move(fn));
    return *this;
  }
  Sequence& OnComplete(std::function<void()> fn) {
    Tween::OnComplete(std::move(fn));
    return *this;
  }
  Sequence& OnKill(std::function<void()> fn) {
    Tween::OnKill(std::move(fn));
    return *this;
  }

 private:
  explicit Sequence(std::shared_ptr<tween_detail::TweenCore> core) : Tween(std::move(core)) {}
};

}  // namespace engine
