/*
 * Drives a one-shot or repeating timer frame by frame and checks its ratio, state and completion
 * count. The fixture hangs a fresh timer under a host object, counts its completion events and
 * runs one frame so that the timer has started. Tests then call Reset and step whole frames, which
 * makes the frame of each completion exactly predictable.
 */
#include "components_fixture.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/timer.h"

namespace {
// Frames of 1/8 s add up exactly in float, so cycle ends land on known frames.
constexpr float kDt = 0.125f;
}  // namespace

class TimerTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    auto* host = engine::SceneObject::Create("host");
    timer = Timer::AddTimer(host->transform(), "timer");
    timer->TimerComplete.Add([this] { ++completions; });
    engine::Runtime::Step(kDt);  // the timer's OnFirstFrame pass; the clock is at 1/8 s now
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step(kDt);
  }
  Timer* timer = nullptr;
  int completions = 0;
};

TEST_F(TimerTest, AddTimerMakesANamedChild) {
  EXPECT_EQ(timer->sceneObject()->name(), "timer");
  EXPECT_EQ(timer->transform()->parent()->sceneObject()->name(), "host");
  EXPECT_FALSE(timer->Active());
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.0f);
}

TEST_F(TimerTest, StartFractionShortensTheFirstCycle) {
  // Starting at a quarter of 2 s leaves 1.5 s, which is 12 frames. After 11 the ratio is 0.25 +
  // 1.375 / 2 = 0.9375, and the twelfth completes the cycle.
  timer->Reset(2.0f, 0.25f, false);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.25f);
  Frames(11);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.25f + 11 * kDt / 2.0f);
  Frames(1);  // 1.5 s after the reset
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(timer->Active());
  EXPECT_FLOAT_EQ(timer->duration, 0.0f);
  Frames(20);
  EXPECT_EQ(completions, 1);
}

TEST_F(TimerTest, RepeatingTimerCompletesOncePerCycleAndRestarts) {
  timer->Reset(1.0f, 0.0f, true);
  // A cycle of 1 s is 8 frames: seven without an event, then one that completes and returns the
  // ratio to 0 while the timer stays active.
  for (int cycle = 1; cycle <= 3; ++cycle) {
    Frames(7);
    EXPECT_EQ(completions, cycle - 1);
    Frames(1);
    EXPECT_EQ(completions, cycle);
    EXPECT_FLOAT_EQ(timer->Ratio(), 0.0f);
    EXPECT_TRUE(timer->Active());
  }
}

TEST_F(TimerTest, PauseHoldsTheRatioUntilResumedOrItsTimeIsUp) {
  timer->Reset(2.0f, 0.0f, false);
  Frames(4);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.25f);
  // A pause of 0 has no time limit: 40 frames, or 5 s, pass without ending it, and Resume is
  // needed.
  timer->Pause(0.0f);
  Frames(40);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.25f);
  EXPECT_EQ(timer->state, Timer::State::Paused);
  timer->Resume();
  Frames(4);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.5f);

  timer->Pause(1.0f);
  Frames(8);  // exactly one second: not more than the pause yet
  EXPECT_EQ(timer->state, Timer::State::Paused);
  // The ninth frame exceeds the pause and resumes the timer, but adds nothing to the ratio itself.
  // Progress continues with the next frame.
  Frames(1);
  EXPECT_EQ(timer->state, Timer::State::Active);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.75f);
}

TEST_F(TimerTest, ZeroDurationStopsWithoutCompleting) {
  timer->Reset(1.0f, 0.0f, true);
  // Replaces the running cycle. The timer still reports active until the next frame sees the zero
  // duration and stops it without an event.
  timer->Reset(0.0f, 0.0f, true);
  EXPECT_TRUE(timer->Active());
  Frames(1);
  EXPECT_FALSE(timer->Active());
  Frames(20);
  EXPECT_EQ(completions, 0);
}

TEST_F(TimerTest, SpeedChangeKeepsTheRatioAndScalesFromTheOriginalDuration) {
  timer->Reset(2.0f, 0.0f, false);
  Frames(8);
  ASSERT_FLOAT_EQ(timer->Ratio(), 0.5f);
  timer->ChangeSpeed(2.0f);
  EXPECT_FLOAT_EQ(timer->duration, 1.0f);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.5f);
  // Factors apply to the original 2 s and do not build on each other: 4 gives 0.5 s, not a quarter
  // of the current 1 s.
  timer->ChangeSpeed(4.0f);
  EXPECT_FLOAT_EQ(timer->duration, 0.5f);
  timer->ChangeSpeed(1.0f);
  EXPECT_FLOAT_EQ(timer->duration, 2.0f);
  // Staying at factor 1 keeps the duration.
  timer->ChangeSpeed(1.0f);
  EXPECT_FLOAT_EQ(timer->duration, 2.0f);
  timer->ChangeSpeed(0.0f);  // clamped, not a division by zero
  EXPECT_FLOAT_EQ(timer->duration, 2.0f / 0.0001f);
  timer->ChangeSpeed(2.0f);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.5f);
  // At factor 2 the cycle lasts 1 s and half of it is left, so the timer completes on the fourth
  // frame.
  Frames(3);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TimerTest, GameTimeScaleSlowsTheTimer) {
  timer->Reset(1.0f, 0.0f, false);
  // The scale is a global setting, so it is put back to 1 before the timer is expected to finish.
  engine::Time::timeScale = 0.0f;
  Frames(40);
  EXPECT_FLOAT_EQ(timer->Ratio(), 0.0f);
  engine::Time::timeScale = 1.0f;
  Frames(8);
  EXPECT_EQ(completions, 1);
}
