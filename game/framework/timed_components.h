#pragma once
// Timed helpers: TimedInvoke calls its callbacks once its time is up; TimedDeactivation switches
// its object off once its time is up. Both count scaled frame time while enabled.
#include <functional>
#include <vector>

#include "engine/runtime/component.h"

namespace Zestkit::Components {

using SimpleMethod = std::function<void()>;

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
};

class TimedDeactivation : public engine::Script {
 public:
  float TimeLeft = 0.0f;  // seconds

  TimedDeactivation& Prime(float seconds) {
    TimeLeft = seconds;
    return *this;
  }

  void OnFrame() override;
};

}  // namespace Zestkit::Components
