#pragma once
// TweenCore: the shared state and timeline of one tween or sequence. Handles (Tween, Sequence)
// point at it; the tween manager advances the playing ones once per frame. Concrete tweens
// (values, text, punches, sequences) override Startup and Apply. Most code uses tween.h and
// tweens.h instead of this header.
#include <functional>
#include <memory>

#include "engine/runtime/object.h"
#include "engine/runtime/time.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last one ended
};

namespace tween_detail {

// Times within this many seconds count as reached, so float frame times land on exact marks; the
// same rule as every other timer.
constexpr double kTimeEpsilon = Time::kTimerTolerance;

class TweenCore {
 public:
  TweenCore();
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Configuration, set through the handles before the tween runs.
  double delay = 0.0;     // seconds before the first loop starts
  double duration = 0.0;  // seconds per loop
  int loops = 1;          // -1 repeats forever
  LoopType loopType = LoopType::Restart;
  Ease ease;
  bool relative = false;  // the end value is an offset from the start value
  bool unscaled = false;  // advances on real time, also while the game is paused
  bool autoKill = true;   // killed as soon as it completes
  Ref<Object> target;
  bool hasTarget = false;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  // Playback state.
  double position = 0.0;  // seconds since it started playing, the delay included
  bool startupDone = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;
  bool nested = false;    // owned by a sequence, which advances it
  bool inUpdate = false;  // its OnUpdate is running
  int bornFrame = -1;     // frame it was created in, -1 outside a frame

  bool infinite() const { return loops < 0; }
  // Delay plus every loop; infinity for endless loops.
  double FullDuration() const;
  bool TargetLost() const { return hasTarget && !target; }

  // Moves the timeline to `pos` seconds and applies the value there. Fires OnStart when the
  // delay is first over, OnUpdate on every application and OnComplete once on reaching the end.
  void GoTo(double pos);
  // Rewinds to the start value (used by sequences looping back); OnComplete may fire again.
  void Rewind();
  // Goes to the end (firing what is due), then stops.
  void Complete();
  void Kill();

 protected:
  // Captures start values; runs once, when the delay is first over.
  virtual void Startup() {}
  // Applies the tween at eased fraction `e` of loop `loopIndex` (0-based). `linear` is the
  // uneased fraction. Sequences map it to their own timeline.
  virtual void Apply(double e, double linear, int loopIndex) = 0;
  virtual void OnKilled() {}
};

// Registers a new core with the tween manager; it plays from the next tween pass.
void Register(const std::shared_ptr<TweenCore>& core);

}  // namespace tween_detail
}  // namespace engine
