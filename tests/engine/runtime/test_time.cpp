/*
 * Measures how game time, unscaled time and fixed steps advance when the runtime is stepped by
 * hand. A counting script tallies its hooks, and the tests compare the tallies with the global
 * clock at several time scales and after one very long frame.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using namespace engine;

namespace {
class Counter : public Script {
 public:
  int fixed = 0;
  int updates = 0;
  float scaled = 0;
  void OnPhysicsStep() override {
    ++fixed;
    // During a physics step deltaTime reads as the fixed step, not as the frame's length.
    EXPECT_FLOAT_EQ(Time::deltaTime, Time::fixedDeltaTime);
  }
  void OnFrame() override {
    ++updates;
    scaled += Time::deltaTime;
  }
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};
}  // namespace

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
  struct Case {
    float scale;
    int expectedFixed;
    float expectedScaled;
  };
  for (Case c : {Case{0.0f, 0, 0.0f}, Case{0.5f, 25, 0.5f}, Case{1.0f, 50, 1.0f}, Case{2.0f, 100, 2.0f}}) {
    Runtime::Reset();
    auto* counter = SceneObject::Create("c")->Add<Counter>();
    Runtime::Step(0.01f);  // starts the counter
    counter->fixed = 0;
    counter->scaled = 0;
    Time::timeScale = c.scale;
    float before = Time::time, beforeUnscaled = Time::unscaledTime;
    for (int i = 0; i < 100; ++i) Runtime::Step(0.01f);
    // 100 frames of 0.01 make one second; at scale 0.5 that is half a second of game time and 25
    // steps of 0.02. The tolerance allows for where the last step boundary falls.
    EXPECT_NEAR(counter->fixed, c.expectedFixed, 1) << "timeScale " << c.scale;
    EXPECT_NEAR(counter->scaled, c.expectedScaled, 1e-4f) << "timeScale " << c.scale;
    EXPECT_NEAR(Time::time - before, c.expectedScaled, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime - beforeUnscaled, 1.0f, 1e-4f);
    // The starting frame plus 100 more, even at scale zero.
    EXPECT_EQ(counter->updates, 101);
  }
}

TEST_F(TimeTest, ALongFrameRunsAtMostTheCappedNumberOfFixedSteps) {
  auto* counter = SceneObject::Create("c")->Add<Counter>();
  Runtime::Step(0.01f);
  counter->fixed = 0;
  Runtime::Step(5.0f);  // a hitch: counted as maximumDeltaTime at most
  EXPECT_LE(counter->fixed, Time::maximumFixedStepsPerFrame);
  EXPECT_GE(counter->fixed, 16);
  EXPECT_NEAR(Time::deltaTime, Time::maximumDeltaTime, 1e-6f);
}
