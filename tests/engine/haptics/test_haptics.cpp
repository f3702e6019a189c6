/*
 * Swaps a recorder in for the haptic device, fires a call, steps the runtime and reads back which
 * pulses were logged and when. A pattern's first pulse goes out inside the call itself; later ones
 * wait as pending pulses until runtime steps reach their delay. The fixture resets the runtime
 * around each test because the backend, the pending pulses and the time scale are static state.
 */
#include <gtest/gtest.h>

#include "engine/haptics/haptics.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

using namespace engine;

namespace {

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(HapticsTest, EachCallReleasesItsPatternInOrder) {
  struct Case {
    void (*call)();
    HapticKind kind;
    int pulses;
  } cases[] = {{&Haptics::LightImpact, HapticKind::LightImpact, 1},
               {&Haptics::MediumImpact, HapticKind::MediumImpact, 1},
               {&Haptics::Failure, HapticKind::Failure, 3}};
  for (const Case& c : cases) {
    // All cases run in one test body, so this reset keeps one case's pulses out of the next case's
    // count.
    Runtime::Reset();
    HapticsRecorder& rec = Haptics::UseRecorder();
    c.call();
    Runtime::RunFor(1.0f, 0.01f);
    ASSERT_EQ(static_cast<int>(rec.entries().size()), c.pulses) << static_cast<int>(c.kind);
    EXPECT_EQ(rec.Count(c.kind), c.pulses);
    // Times must strictly rise, so two pulses released in the same step would fail; a one-pulse
    // pattern skips the loop.
    for (size_t i = 1; i < rec.entries().size(); ++i) EXPECT_GT(rec.entries()[i].time, rec.entries()[i - 1].time);
    EXPECT_EQ(Haptics::pendingPulses(), 0);
  }
}

TEST_F(HapticsTest, ImpactsAreLighterThanTheFailureAndFailureFollowsUnscaledTime) {
  const auto strength = [](HapticKind k) {
    float m = 0;
    for (const HapticPulse& p : Haptics::Pattern(k)) m = std::max(m, p.low + p.high);
    return m;
  };
  EXPECT_LT(strength(HapticKind::LightImpact), strength(HapticKind::MediumImpact));
  EXPECT_LT(strength(HapticKind::MediumImpact), strength(HapticKind::Failure));

  HapticsRecorder& rec = Haptics::UseRecorder();
  // At scale 0 scaled time stands still, so pulses two and three can only arrive if delays count
  // unscaled time.
  Time::timeScale = 0.0f;
  Haptics::Failure();
  EXPECT_EQ(rec.entries().size(), 1u) << "the first buzz is immediate";
  Runtime::RunFor(0.5f, 0.01f);
  EXPECT_EQ(rec.entries().size(), 3u) << "a paused game still finishes the pattern";
  const float start = rec.entries()[0].time;
  // A pulse can only go out on a step, so it may be up to 0.01 s late; 0.011 allows that plus
  // rounding.
  EXPECT_NEAR(rec.entries()[1].time - start, Haptics::Pattern(HapticKind::Failure)[1].delay, 0.011f);
  Time::timeScale = 1.0f;
}

TEST_F(HapticsTest, InitializingKeepsAnInstalledRecorder) {
  HapticsRecorder& rec = Haptics::UseRecorder();
  EXPECT_FALSE(Haptics::Initialize());
  Haptics::LightImpact();
  Haptics::Release();
  EXPECT_STREQ(Haptics::backendName(), "recorder");
  EXPECT_EQ(rec.Count(HapticKind::LightImpact), 1);
}

TEST_F(HapticsTest, ReleaseDropsPendingPulsesAndNoControllerMeansNone) {
  HapticsRecorder& rec = Haptics::UseRecorder();
  Haptics::Failure();
  Haptics::Release();
  // Half a second is enough for all three pulses in the test above, so a single entry shows that
  // the other two were dropped.
  Runtime::RunFor(0.5f, 0.01f);
  EXPECT_EQ(rec.entries().size(), 1u);

  Haptics::UseNone();
  EXPECT_STREQ(Haptics::backendName(), "none");
  // Initialize may succeed on a machine with a controller, so the name is checked only when it
  // fails.
  if (!Haptics::Initialize()) {
    EXPECT_STREQ(Haptics::backendName(), "none");
  }
  Haptics::MediumImpact();  // harmless with no device
  Haptics::Release();
}

}  // namespace
