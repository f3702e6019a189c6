// Timers of the framework and the gameplay components act on the first frame at which the
// accumulated frame time reaches their time, on a fresh clock and on one that has run for hours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/timer.h"
#include "game/framework/timed_components.h"

using engine::Runtime;
using engine::SceneObject;
using engine::Time;
using Zestkit::Components::TimedDeactivation;
using Zestkit::Components::TimedInvoke;

namespace {

class TimerWatch : public engine::Script {};

// Starts a timer of `seconds` on a fresh object; `acted` tells whether it has acted yet.
struct TimerCase {
  const char* name;
  std::function<std::function<bool()>(float seconds)> start;
};

const TimerCase kTimers[] = {
    {"TimedInvoke",
     [](float s) {
       auto fired = std::make_shared<bool>(false);
       SceneObject::Create("invoke")->Add<TimedInvoke>()->Prime(s).Call([fired] { *fired = true; });
       return std::function<bool()>([fired] { return *fired; });
     }},
    {"TimedDeactivation",
     [](float s) {
       SceneObject* go = SceneObject::Create("fader");
       go->Add<TimedDeactivation>()->Prime(s);
       engine::Ref<SceneObject> ref(go);
       return std::function<bool()>([ref] { return ref && !ref->shownSelf(); });
     }},
    {"Timer",
     [](float s) {
       Timer* timer = Timer::AddTimer(SceneObject::Create("host")->transform(), "timer");
       auto done = std::make_shared<bool>(false);
       timer->Reset(s, 0.0f, false);
       timer->TimerComplete.Add([done] { *done = true; });
       return std::function<bool()>([done] { return *done; });
     }},
};

class GameTimers : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(GameTimers, ActOnTheFrameThatReachesTheirTime) {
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
        Time::maximumDeltaTime = static_cast<float>(clock.startAt);
        Runtime::Step(static_cast<float>(clock.startAt));
        Time::maximumDeltaTime = 1.0f / 3.0f;
      }
      Runtime::Step(clock.frame);
      // Added between frames: the first frame of the count is the timer's first frame.
      std::function<bool()> acted = timer.start(0.5f);
      const int expected = Time::frameCount + static_cast<int>(std::lround(0.5 / clock.frame));
      int actedOn = 0;
      for (int i = 0; i < 100 && !actedOn; ++i) {
        Runtime::Step(clock.frame);
        if (acted()) actedOn = Time::frameCount;
      }
      EXPECT_EQ(actedOn, expected);
    }
  }
}

TEST_F(GameTimers, ATimedInvokeWhoseCallbackDestroysItsObjectFinishesItsListSafely) {
  SceneObject* go = SceneObject::Create("invoke");
  int later = 0;
  go->Add<TimedInvoke>()->Prime(0.0f).Call([go] { engine::Object::DestroyNow(go); }).Call([&later] { ++later; });
  Runtime::Step(0.1f);
  EXPECT_EQ(later, 1);  // the rest of the list still runs, once
  EXPECT_EQ(SceneObject::Find("invoke"), nullptr);
  Runtime::Step(0.1f);
}

}  // namespace
