// Tweens: a tween changed from inside its own callbacks completes once; the tween pass survives
// a callback that drops every tween.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

constexpr float kTweenFrame = 1.0f / 60.0f;

class TweenCallbacks : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(TweenCallbacks, SkippingTheAnimationFromItsOwnCallbacksCompletesOnce) {
  SceneObject* target = SceneObject::Create("target");
  // How "skip the animation" is asked for, and from which callback.
  struct Case {
    const char* name;
    std::function<void(Tween&, Object*)> skip;
    bool fromStart;
  };
  const Case cases[] = {
      {"Kill(true) from OnUpdate", [](Tween& t, Object*) { t.Kill(true); }, false},
      {"Complete() from OnUpdate", [](Tween& t, Object*) { t.Complete(); }, false},
      {"Tweens::Complete(target) from OnUpdate", [](Tween&, Object* o) { Tweens::Complete(o); }, false},
      {"Tweens::Kill(target, true) from OnUpdate", [](Tween&, Object* o) { Tweens::Kill(o, true); }, false},
      {"Kill(true) from OnStart", [](Tween& t, Object*) { t.Kill(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    int updates = 0, completes = 0, kills = 0;
    Tween tween;
    auto skip = [&] { c.skip(tween, target); };
    // The callbacks capture `tween` by reference, so when a frame runs them they act on the handle
    // assigned here, not on the empty one declared above.
    tween = Tweens::Animate(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                .SetTarget(target)
                .OnUpdate([&] {
                  ++updates;
                  if (!c.fromStart) skip();
                })
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
    if (c.fromStart) tween.OnStart(skip);
    Runtime::Step(kTweenFrame);
    Runtime::Step(kTweenFrame);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    // Two frames of a one second tween would leave the value near 0.033, so reaching 1 shows that
    // the skip jumped to the end value.
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    // In the OnUpdate cases every update asks for the skip again, so a last update sent by the
    // completion re-enters it; the bound leaves room for that one extra call but not for a loop.
    EXPECT_LE(updates, 2);
    Runtime::Step(kTweenFrame);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenCallbacks, ASequenceCompletedFromANestedTweensCallbackCompletesOnce) {
  int completes = 0;
  Sequence seq;
  float a = 0.0f, b = 0.0f;
  seq = Tweens::CreateSequence();
  // On the first frame only 1/60 s of this 0.5 s tween has passed and the second has not begun, so
  // `b` reaching 2 shows that completing the sequence carries through to its later tweens.
  seq.Append(Tweens::Animate(0.0f, 1.0f, 0.5f, [&](float v) { a = v; }).OnUpdate([&] { seq.Complete(); }))
      .Append(Tweens::Animate(0.0f, 2.0f, 0.5f, [&](float v) { b = v; }))
      .OnComplete([&] { ++completes; });
  Runtime::Step(kTweenFrame);
  Runtime::Step(kTweenFrame);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 2.0f);
}

TEST_F(TweenCallbacks, ACallbackThatDropsEveryTweenAndRunsAFrameLeavesThePassSound) {
  // A loading screen that pumps frames from a tween's callback, after dropping every tween.
  int updates = 0;
  // Stops the callback from pumping frames without end should it be called again inside the nested
  // step.
  bool pumped = false;
  Tweens::Animate(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
    ++updates;
    if (pumped) return;
    pumped = true;
    Tweens::KillAll();
    Runtime::Step(kTweenFrame);  // its own tween is dropped by this nested pass
  });
  // A second tween, added after the first, gives the outer pass an entry still to visit when the
  // callback has already dropped everything.
  Tweens::Animate(0.0f, 1.0f, 1.0f, [](float) {});
  Runtime::Step(kTweenFrame);
  Runtime::Step(kTweenFrame);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

}  // namespace
