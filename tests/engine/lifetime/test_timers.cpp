// Timers of the engine: every one acts on the first frame at which the accumulated frame time
// reaches its time, on a fresh clock and on one that has run for hours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/async/routine.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

class Host : public Script {};

// Starts a timer of `seconds` that sets *fired to the frame it acts on.
using Starter = std::function<void(float seconds, int* fired)>;

Routine WaitThenMark(float seconds, bool realtime, int* fired) {
  if (realtime) {
    co_await WaitRealtime{seconds};
  } else {
    co_await Wait{seconds};
  }
  *fired = Time::frameCount;
}

class Watched : public Script {
 public:
  int* fired = nullptr;
  void OnDestroyed() override { *fired = Time::frameCount; }
};

struct TimerCase {
  const char* name;
  Starter start;
};

const TimerCase kTimers[] = {
    {"routine Wait",
     [](float s, int* fired) {
       SceneObject::Create("host")->Add<Host>()->StartRoutine(WaitThenMark(s, false, fired));
     }},
    {"routine WaitRealtime",
     [](float s, int* fired) { SceneObject::Create("host")->Add<Host>()->StartRoutine(WaitThenMark(s, true, fired)); }},
    {"Tweens::After",
     [](float s, int* fired) {
       Tweens::After(
           s, [fired] { *fired = Time::frameCount; }, false);
     }},
    {"delayed destroy",
     [](float s, int* fired) {
       auto* w = SceneObject::Create("watched")->Add<Watched>();
       w->fired = fired;
       Object::Destroy(w->sceneObject(), s);
     }},
};

class EngineTimers : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(EngineTimers, ActOnTheFrameThatReachesTheirTime) {
  struct Clock {
    const char* name;
    double startAt;  // seconds the clock has run before the timer starts
    float frame;
  };
  const Clock clocks[] = {
      {"fresh clock, 0.1 s frames", 0.0, 0.1f},
      {"fresh clock, 0.02 s frames", 0.0, 0.02f},
      {"fresh clock, 60 fps", 0.0, 1.0f / 60.0f},
      {"after three hours, 0.1 s frames", 3 * 3600.0, 0.1f},
      {"after three hours, 60 fps", 3 * 3600.0, 1.0f / 60.0f},
  };
  for (const Clock& clock : clocks) {
    for (const TimerCase& timer : kTimers) {
      SCOPED_TRACE(std::string(clock.name) + ", " + timer.name);
      Runtime::Reset();
      if (clock.startAt > 0) {
        // One long frame moves both clocks forward without hours of steps.
        Time::maximumDeltaTime = static_cast<float>(clock.startAt);
        Runtime::Step(static_cast<float>(clock.startAt));
        Time::maximumDeltaTime = 1.0f / 3.0f;
      }
      Runtime::Step(clock.frame);
      int fired = 0;
      timer.start(0.5f, &fired);
      const int startFrame = Time::frameCount;
      const int expected = startFrame + static_cast<int>(std::lround(0.5 / clock.frame));
      for (int i = 0; i < 100 && !fired; ++i) Runtime::Step(clock.frame);
      EXPECT_EQ(fired, expected);
    }
  }
}

}  // namespace
