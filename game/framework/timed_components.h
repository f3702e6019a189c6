#pragma once
// Timed helpers: TimedInvoke calls its callbacks once its time is up; TimedDeactivation switches
// its object off once its time is up. Both count scaled frame time while enabled, by the engine's
// one timer rule (a double count, Time::Reached's tolerance): primed with 0.5 s they act on the
// first frame at which the frame times add up to 0.5 s.
#include <functional>
#include <vector>

#include "engine/runtime/component.h"

namespace Zestkit::Components {

using SimpleMethod = std::function<void()>;

// The double-precision count behind a public float `TimeLeft`. A value written to TimeLeft from
// outside (Prime, or directly) restarts the count from it.
struct TimeLeftCount {
  double left = 0.0;   // seconds
  float shown = 0.0f;  // what was last written back to TimeLeft
  // Takes one frame of scaled time off; true once the time is up.
  bool Step(float& timeLeft);
};

class TimedInvoke : public engine::Script {
 public:
  float TimeLeft = 0.0f;  // seconds

  TimedInvoke& Call(SimpleMethod callback) {
    _callbacks.push_back(std::move(callback));
    return *this;
  }
  TimedInvoke& Prime(float seconds) {
    TimeLeft = seconds;
    return *this;
  }
  const std::vector<SimpleMethod>& callbacks() const { return _callbacks; }

  void OnFrame() override;

 private:
  std::vector<SimpleMethod> _callbacks;
  TimeLeftCount _count;
};

class TimedDeactivation : public engine::Script {
 public:
  float TimeLeft = 0.0f;  // seconds

  TimedDeactivation& Prime(float seconds) {
    TimeLeft = seconds;
    return *this;
  }

  void OnFrame() override;

 private:
  TimeLeftCount _count;
};

}  // namespace Zestkit::Components
