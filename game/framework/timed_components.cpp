#include "game/framework/timed_components.h"

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace Zestkit::Components {

void TimedInvoke::OnFrame() {
  TimeLeft -= engine::Time::deltaTime;
  if (TimeLeft > 0.0f) return;
  // Index loop: a callback may add another callback, which then waits for the next priming.
  const size_t count = _callbacks.size();
  for (size_t i = 0; i < count; ++i)
    if (SimpleMethod callback = _callbacks[i]) callback();
  SetEnabled(false);
}

void TimedDeactivation::OnFrame() {
  TimeLeft -= engine::Time::deltaTime;
  if (TimeLeft <= 0.0f) sceneObject()->SetShown(false);
}

}  // namespace Zestkit::Components
