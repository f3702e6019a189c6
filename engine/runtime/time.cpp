/*
 * Puts the shared clock back to the header's initial values, including the step limits and
 * timeScale, so custom settings are lost too.
 */
#include "engine/runtime/time.h"

namespace engine {

void Time::ResetClock() {
  deltaTime = 0.0f;
  unscaledDeltaTime = 0.0f;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  maximumFixedStepsPerFrame = 17;
  time = 0.0f;
  unscaledTime = 0.0f;
  preciseTime = 0.0;
  preciseUnscaledTime = 0.0;
  fixedTime = 0.0f;
  timeScale = 1.0f;
  frameCount = 0;
  inFixedTimeStep = false;
}

}  // namespace engine
