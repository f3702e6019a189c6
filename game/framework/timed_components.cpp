#include "game/framework/timed_components.h"

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace Zestkit::Components {

bool TimeLeftCount::Step(float& timeLeft) {
  if (timeLeft != shown) left = timeLeft;
  left -= engine::Time::deltaTime;
  timeLeft = shown = static_cast<float>(left);
  return engine::Time::Reached(0.0, left);
}

void TimedInvoke::OnFrame() {
  if (!_count.Step(TimeLeft)) return;
  // The callbacks due now, copied: one may add another callback (which then waits for the next
  // priming) or destroy this component at once.
  const std::vector<SimpleMethod> due = _callbacks;
  const engine::Ref<TimedInvoke> self(this);
  for (const SimpleMethod& callback : due)
    if (callback) callback();
  if (self) SetEnabled(false);
}

void TimedDeactivation::OnFrame() {
  if (_count.Step(TimeLeft)) sceneObject()->SetShown(false);
}

}  // namespace Zestkit::Components
