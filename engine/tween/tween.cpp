/*
 * Keeps the list of tweens and moves them along their timelines. Register adds a core and, the
 * first time, hooks Pass into the frame; Pass calls Advance, which feeds the elapsed time to GoTo,
 * where a position becomes a loop, an eased fraction, an Apply and the callbacks. Kill marks a
 * tween and fires its callbacks, but the outermost pass takes it off the list. Callbacks may
 * create, complete or kill tweens, so state flags are set before they run and tested again after.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace tween_detail {
namespace {

struct Manager {
  std::vector<std::shared_ptr<TweenCore>> tweens;  // playing ones and those nested in sequences
  // Tweens dropped while a pass walks the list stay alive here until the pass ends.
  std::vector<std::shared_ptr<TweenCore>> graveyard;
  int passDepth = 0;  // passes running, nested ones included
  bool hooked = false;
};

Manager& M() {
  static Manager m;
  return m;
}

// A tween born in this frame gets a step of 0: without a delay its start value is read now, but it
// moves only from the next frame on.
void Advance(TweenCore& t) {
  double dt = 0.0;
  if (t.bornFrame != Time::frameCount) dt = t.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
  t.GoTo(t.position + dt);
  if (t.completed && t.autoKill) t.Kill();
}

void Pass() {
  Manager& m = M();
  ++m.passDepth;
  // Tweens created by callbacks during the pass are appended and visited in the same pass. Each
  // tween is held while its callbacks run: one may drop every tween, or even run a nested frame.
  for (size_t i = 0; i < m.tweens.size(); ++i) {
    std::shared_ptr<TweenCore> held = m.tweens[i];
    TweenCore* t = held.get();
    if (t->killed || t->nested || t->paused) continue;
    if (t->TargetLost()) {
      t->Kill();
      continue;
    }
    // Tested after the target, so that a finished tween kept by autoKill = false still dies with
    // its target.
    if (t->completed) continue;
    try {
      Advance(*t);
    } catch (...) {
      Log::Error("Tween stopped by an exception: " + Log::Describe(std::current_exception()));
      t->Kill();
    }
  }
  if (--m.passDepth > 0) return;  // the outer pass still walks the list
  auto& list = m.tweens;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& t) { return t->killed; }), list.end());
  m.graveyard.clear();
}

void Clear() {
  // Dropped without callbacks: the objects they would touch are being torn down.
  Manager& m = M();
  std::vector<std::shared_ptr<TweenCore>> all = std::move(m.tweens);
  m.tweens.clear();
  // The flag is set directly because Kill would run the callbacks. Handles that still hold a core
  // then see it as inactive.
  for (const auto& t : all) t->killed = true;
  if (m.passDepth > 0) m.graveyard.insert(m.graveyard.end(), all.begin(), all.end());
}

void EnsureHooks() {
  Manager& m = M();
  if (m.hooked) return;
  m.hooked = true;
  Runtime::AddHook(FramePhase::Tweens, Pass);
  Runtime::AddResetHook([](bool) { Clear(); });
}

}  // namespace

TweenCore::TweenCore() : ease(Ease::OutQuad) {}

double TweenCore::FullDuration() const {
  if (infinite()) return std::numeric_limits<double>::infinity();
  return delay + duration * std::max(loops, 1);
}

// Serves normal steps and jumps alike. With delay 1, duration 2, 3 Yoyo loops and pos 4.5, t is
// 3.5 and n is 1.75, so loop is 1, frac 0.75 and linear 0.25.
void TweenCore::GoTo(double pos) {
  if (killed) return;
  position = pos;
  if (pos < delay - kTimeEpsilon) {
    if (startupDone) Apply(0.0, 0.0, 0);  // a sequence running backwards past this tween's start
    return;
  }
  if (!startupDone) {
    // Set first, so that a jump made from onStart does not run Startup again.
    startupDone = true;
    Startup();
    if (onStart) onStart();
    if (killed) return;
  }
  const int plays = std::max(loops, 1);
  double t = std::max(0.0, pos - delay);
  bool atEnd = !infinite() && t >= duration * plays - kTimeEpsilon;
  int loop = 0;
  double frac = 1.0;
  if (atEnd) {
    // The end is pinned to the last loop at fraction 1; dividing would give fraction 0 of a loop
    // past the last. With 2 Yoyo plays, loop 1 turns this into linear 0, back at the start.
    loop = plays - 1;
  } else if (duration > 0.0) {
    double n = t / duration;
    loop = static_cast<int>(std::floor(n));
    frac = n - loop;
  }
  double linear = (loopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0 - frac : frac;
  Apply(EaseEvaluate(ease, linear), linear, loop);
  if (killed) return;
  // A jump made from inside OnUpdate (Complete, Kill(true): "skip the animation") applies its value
  // without calling OnUpdate again, so it ends instead of recursing.
  if (onUpdate && !inUpdate) {
    inUpdate = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inUpdate};
    onUpdate();
  }
  if (atEnd && !completed && !killed) {
    // Set before the callback, so that a Complete made from inside it does not fire onComplete
    // twice.
    completed = true;
    if (onComplete) onComplete();
  }
}

// Startup is not repeated, so a started tween replays from the start value it first read, and
// onStart does not fire again.
void TweenCore::Rewind() {
  if (killed) return;
  position = 0.0;
  completed = false;
  if (startupDone) Apply(0.0, 0.0, 0);
}

// An endless tween has no end to jump to and is left alone. A nested one is not killed here,
// whatever its autoKill says.
void TweenCore::Complete() {
  if (killed || infinite()) return;
  if (!completed) GoTo(FullDuration());
  if (autoKill && !nested) Kill();
}

void TweenCore::Kill() {
  if (killed) return;
  killed = true;
  OnKilled();
  if (onKill) onKill();
}

void Register(const std::shared_ptr<TweenCore>& core) {
  EnsureHooks();
  // -1 stands for no frame, so a tween made between frames gets the whole step of the next one.
  core->bornFrame = Runtime::isInFrame() ? Time::frameCount : -1;
  M().tweens.push_back(core);
}

}  // namespace tween_detail

Tween& Tween::SetDelay(float seconds) {
  if (m_core) m_core->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (m_core) m_core->ease = ease;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (m_core) m_core->relative = relative;
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (m_core) m_core->unscaled = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (m_core) {
    // A negative count becomes -1, endless; 0 becomes one play.
    m_core->loops = loops < 0 ? -1 : std::max(loops, 1);
    m_core->loopType = type;
  }
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (m_core) m_core->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  if (m_core) {
    m_core->target = target;
    m_core->hasTarget = target != nullptr;
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (m_core) m_core->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (m_core) m_core->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (m_core) m_core->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (m_core) m_core->onKill = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (!m_core || m_core->killed) return;
  // Complete leaves the tween alive when it is endless or autoKill is off, so Kill follows in
  // either case.
  if (complete && !m_core->nested) m_core->Complete();
  m_core->Kill();
}

void Tween::Complete() {
  if (m_core && !m_core->nested) m_core->Complete();
}

void Tween::Pause() {
  if (m_core) m_core->paused = true;
}

void Tween::Play() {
  if (m_core) m_core->paused = false;
}

int Tweens::Kill(Object* target, bool complete) {
  if (!target) return 0;
  // Works on a copy, because callbacks may add tweens or clear the list; the copy also keeps the
  // cores alive. killed is tested at each step, since an earlier callback may have killed a later
  // tween. Nested tweens are killed and counted, but not completed.
  std::vector<std::shared_ptr<tween_detail::TweenCore>> all = tween_detail::M().tweens;
  int n = 0;
  for (const auto& t : all) {
    if (t->killed || !t->hasTarget || t->target.get() != target) continue;
    if (complete && !t->nested) t->Complete();
    t->Kill();
    ++n;
  }
  return n;
}

int Tweens::Complete(Object* target) {
  if (!target) return 0;
  std::vector<std::shared_ptr<tween_detail::TweenCore>> all = tween_detail::M().tweens;
  int n = 0;
  for (const auto& t : all) {
    if (t->killed || t->nested || !t->hasTarget || t->target.get() != target) continue;
    t->Complete();
    ++n;
  }
  return n;
}

// Nested tweens are passed over, unlike in Kill(target).
void Tweens::KillAll(bool complete) {
  std::vector<std::shared_ptr<tween_detail::TweenCore>> all = tween_detail::M().tweens;
  for (const auto& t : all) {
    if (t->killed || t->nested) continue;
    if (complete) t->Complete();
    t->Kill();
  }
}

// A paused tween counts, and so does a finished one that autoKill = false keeps.
bool Tweens::IsTweening(Object* target) {
  if (!target) return false;
  for (const auto& t : tween_detail::M().tweens)
    if (!t->killed && !t->nested && t->hasTarget && t->target.get() == target) return true;
  return false;
}

int Tweens::PlayingCount() {
  int n = 0;
  for (const auto& t : tween_detail::M().tweens) n += (!t->killed && !t->nested) ? 1 : 0;
  return n;
}

}  // namespace engine
