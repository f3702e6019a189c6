/*
 * Drives single tweens through the runtime's frames and checks values, callbacks and lifetime. A
 * tween waits out its delay, reads its start value through the getter, writes eased values through
 * the setter and is discarded once it completes or is killed, after which its handle reports it as
 * inactive. Frame lengths are mostly 0.25 s or kFrame, 1/60 s, so that elapsed time is easy to add
 * up. Variables captured by reference must outlive the tweens that use them, which is why some
 * tests end or kill them before a scope closes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::Frames;
using tween_test::kFrame;

namespace {

class Tweening : public tween_test::TweenTest {};

// A plain TEST, since easing is a pure function and needs no runtime.
TEST(Eases, EndsAreFixedAndShapesAreRight) {
  struct Case {
    Ease ease;
    double t;
    double expected;
  };
  // Midpoints tell the curves apart: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it to 0.75.
  // InExpo is 2^(10 * (0.5 - 1)) = 1/32.
  const Case cases[] = {
      {Ease::Linear, 0.3, 0.3},
      {Ease::InQuad, 0.5, 0.25},
      {Ease::OutQuad, 0.5, 0.75},
      {Ease::InOutQuad, 0.25, 0.125},
      {Ease::InOutQuad, 0.75, 0.875},
      {Ease::InCubic, 0.5, 0.125},
      {Ease::OutCubic, 0.5, 0.875},
      {Ease::InQuart, 0.5, 0.0625},
      {Ease::OutQuart, 0.5, 0.9375},
      {Ease::InSine, 0.5, 1.0 - std::cos(3.14159265358979 / 4)},
      {Ease::OutSine, 0.5, std::sin(3.14159265358979 / 4)},
      {Ease::InOutSine, 0.5, 0.5},
      {Ease::InExpo, 0.5, 1.0 / 32},
      {Ease::OutExpo, 0.5, 1.0 - 1.0 / 32},
      {Ease::OutBounce, 0.5, 0.765625},
      {Ease::InOutBack, 0.5, 0.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-9) << static_cast<int>(c.ease);

  // Walks the enum by number, so the eases must stay contiguous from Linear to InOutBounce; one
  // added outside that range would go untested.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    // Compared exactly because some formulas miss their ends: a bare 2^(10 * (t - 1)) is about
    // 0.001 at 0. Progress outside 0 to 1 is clamped to the ends.
    EXPECT_EQ(EaseEvaluate(static_cast<Ease>(e), 0.0), 0.0);
    EXPECT_EQ(EaseEvaluate(static_cast<Ease>(e), 1.0), 1.0);
    EXPECT_EQ(EaseEvaluate(static_cast<Ease>(e), -0.5), 0.0);
    EXPECT_EQ(EaseEvaluate(static_cast<Ease>(e), 1.5), 1.0);
  }
  // Back and Elastic leave [0, 1] on the way.
  EXPECT_LT(EaseEvaluate(Ease::InBack, 0.2), 0.0);
  EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.8), 1.0);
  EXPECT_GT(EaseEvaluate(Ease::OutElastic, 0.1), 1.0);
}

TEST_F(Tweening, ValueTweenFollowsItsEaseAndDefaultsToOutQuad) {
  float linear = 0.0f, eased = 0.0f;
  Tweens::To([&] { return linear; }, [&](float v) { linear = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return eased; }, [&](float v) { eased = v; }, 10.0f, 1.0f);
  Frames(2, 0.25f);  // frames longer than Time::maximumDeltaTime would be cut short
  EXPECT_FLOAT_EQ(linear, 5.0f);
  // Half way, OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the distance.
  EXPECT_FLOAT_EQ(eased, 7.5f);
  Frames(2, 0.25f);
  EXPECT_EQ(linear, 10.0f);
  EXPECT_EQ(eased, 10.0f);
  EXPECT_EQ(Tweens::PlayingCount(), 0);  // completed tweens are discarded
}

TEST_F(Tweening, EveryValueTypeReachesItsEnd) {
  int i = 0;
  Vector2 v2;
  Vector3 v3;
  Color c = Color::black();
  Quaternion q = Quaternion::identity();
  Tweens::To([&] { return i; }, [&](int v) { i = v; }, 5, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, 4}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{1, 2, 3}, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color::white(), 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return q; }, [&](Quaternion v) { q = v; }, Quaternion::Euler(0, 90, 0), 1.0f).SetEase(Ease::Linear);
  // Half of a linear second, so the values should be midpoints: green goes from 0 to 0.5, and the
  // rotation has turned 45 of its 90 degrees.
  Frames(2, 0.25f);
  EXPECT_EQ(i, 2);  // 2.5 rounds half to even
  EXPECT_FLOAT_EQ(v2.y, 2.0f);
  EXPECT_EQ(v3, (Vector3{0.5f, 1, 1.5f}));
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0.0f, 1e-3f);
  Frames(2, 0.25f);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(v3, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_EQ(q, Quaternion::Euler(0, 90, 0));
}

TEST_F(Tweening, StartValueIsReadWhenTheDelayEndsAndRelativeAddsToIt) {
  float x = 0.0f;
  std::vector<std::string> log;
  Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
      .SetDelay(0.5f)
      .SetRelative()
      .SetEase(Ease::Linear)
      .OnStart([&] { log.push_back("start at " + std::to_string(x)); })
      .OnComplete([&] { log.push_back("complete"); });
  // Two steps of 0.25 use up the delay exactly, and x changes between them. The tween must
  // therefore start from 100, and the relative end becomes 100 + 10 = 110.
  Runtime::Step(0.25f);
  x = 100.0f;  // moved by someone else during the delay
  Runtime::Step(0.25f);
  // OnStart fires in the frame that ends the delay, before x has moved.
  EXPECT_EQ(log, (std::vector<std::string>{"start at 100.000000"}));
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(x, 105.0f);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(x, 110.0f);
  // Runs past the end to show that nothing fires again.
  Frames(2, 0.25f);
  EXPECT_EQ(log.size(), 2u);  // OnStart and OnComplete once each
}

TEST_F(Tweening, ScaledTweensPauseWithTheGameAndUnscaledOnesGoOn) {
  float scaled = 0.0f, unscaled = 0.0f;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on the unscaled clock.
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::timeScale = 0.0f;
  Runtime::Step(0.25f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.25f);
  // At double speed the scaled tween gains 0.5 in this frame and catches up; the other has gained
  // 0.25 in each of the two frames.
  Time::timeScale = 2.0f;
  Runtime::Step(0.25f);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(Tweening, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    float at15;  // value after 1.5 loops of a 0 -> 10 linear tween
    float end;   // after all three loops
  };
  const Case cases[] = {
      {LoopType::Restart, 5.0f, 10.0f},
      {LoopType::Yoyo, 5.0f, 10.0f},
      {LoopType::Incremental, 15.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float x = 0.0f;
    int completes = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(3, c.type)
        .OnComplete([&] { ++completes; });
    // 1.25 loops. Yoyo and Restart both stand at 5 after 1.5 loops, so this earlier moment is what
    // tells them apart: 7.5 on the way back against 2.5 on a fresh run.
    Frames(5, 0.25f);
    if (c.type == LoopType::Yoyo) {
      EXPECT_FLOAT_EQ(x, 7.5f);  // on the way back
    }
    Runtime::Step(0.25f);
    EXPECT_FLOAT_EQ(x, c.at15);
    // Two frames bring the time to 2.0 s, the end of the second loop, which must not count as
    // completion. Four more reach 3.0 s, where yoyo is going forward again and ends at 10, while
    // incremental has added 10 three times.
    Runtime::Step(0.25f);
    Runtime::Step(0.25f);
    EXPECT_EQ(completes, 0);
    Runtime::Step(0.25f);
    Runtime::Step(0.25f);
    Runtime::Step(0.25f);
    Runtime::Step(0.25f);
    EXPECT_FLOAT_EQ(x, c.end);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(Tweening, EndlessLoopsNeverComplete) {
  float x = 0.0f;
  bool completed = false;
  Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).SetLoops(-1).OnComplete([&] {
    completed = true;
  });
  // 5 s, or ten loops of half a second.
  Frames(300);
  t.Complete();  // nothing to jump to
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsPlaying());
  // Killing is what ends an endless tween, as Complete has left it playing.
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, DestroyedTargetsKillTheirTweensSilently) {
  SceneObject* go = SceneObject::Create("Mover");
  Transform* tr = go->transform();
  bool completed = false;
  Tween move = MoveTo(tr, Vector3{10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  Tween scale = ScaleTo(tr, 2.0f, 1.0f);
  // Lets both tweens start, so they are in the middle of writing to the transform when it goes
  // away.
  Frames(10);
  EXPECT_GT(tr->position().x, 0.0f);
  // No Kill is called: the tweens have to notice by themselves that their target is gone, and they
  // end without OnComplete.
  Object::Destroy(go);
  Frames(100);  // under the address sanitizer a setter touching the freed transform would fail
  EXPECT_FALSE(completed);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(Tweening, KillAndCompleteByTargetOrHandle) {
  Transform* a = SceneObject::Create("A")->transform();
  Transform* b = SceneObject::Create("B")->transform();
  int completes = 0;
  MoveTo(a, Vector3{1, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
  ScaleTo(a, 3.0f, 1.0f).OnComplete([&] { ++completes; });
  MoveTo(b, Vector3{0, 5, 0}, 1.0f).OnComplete([&] { ++completes; });
  Runtime::Step(0.1f);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // Completing by target returns the number of tweens reached, puts them at their end values and
  // fires OnComplete.
  EXPECT_EQ(Tweens::Complete(b), 1);
  EXPECT_EQ(b->position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(completes, 1);
  // Counts the move and the scale. A plain kill leaves the values where they are and fires no
  // OnComplete, so completes stays 1.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  Vector3 frozen = a->position();
  Frames(60);
  EXPECT_EQ(a->position(), frozen);
  EXPECT_EQ(completes, 1);

  Tween t = MoveTo(a, Vector3{-1, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
  // Kill(true) finishes the tween first: although it hasn't run a single frame, the end position
  // is written and OnComplete fires.
  t.Kill(true);
  EXPECT_EQ(a->position(), (Vector3{-1, 0, 0}));
  EXPECT_EQ(completes, 2);
  t.Kill();  // again: nothing
  t.Complete();
  EXPECT_EQ(completes, 2);
}

TEST_F(Tweening, DelayedCallsFollowTheirClock) {
  struct Case {
    bool ignoreTimeScale;
    float timeScale;
    bool fires;
  };
  const Case cases[] = {{true, 0.0f, true}, {false, 0.0f, false}, {false, 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignoreTimeScale);
    Time::timeScale = c.timeScale;
    int calls = 0;
    Tweens::After(
        1.5f, [&] { ++calls; }, c.ignoreTimeScale);
    // 29 frames of 0.05 s stop just short of the 1.5 s delay, and the two frames after that carry
    // the clock to 1.55.
    Runtime::RunFor(1.45f, 0.05f);
    EXPECT_EQ(calls, 0);
    Runtime::RunFor(0.1f, 0.05f);
    EXPECT_EQ(calls, c.fires ? 1 : 0);
    // With timeScale 0 the scaled call is still waiting, and it refers to this pass's `calls`, so
    // it has to go before the variable does.
    Tweens::KillAll();
  }
}

TEST_F(Tweening, TweensMadeDuringAFrameCountFromTheNextOne) {
  struct Starter : Script {
    int* calls = nullptr;
    float* x = nullptr;
    void OnFrame() override {
      // Acts in the first frame alone; otherwise new tweens would be made on every step.
      if (Time::frameCount != 1) return;
      // The lambdas copy the pointers instead of capturing `this`, so they don't depend on the
      // script staying alive.
      Tweens::After(0.5f, [c = calls] { ++*c; });
      Tweens::To([p = x] { return *p; }, [p = x](float v) { *p = v; }, 1.0f, 0.0f);  // zero length: at once
    }
  };
  int calls = 0;
  float x = 0.0f;
  auto* s = SceneObject::Create("Starter")->Add<Starter>();
  // Set before the first step, because OnFrame passes these pointers on without a null check.
  s->calls = &calls;
  s->x = &x;
  Runtime::Step(0.1f);
  EXPECT_EQ(x, 1.0f);
  // Five frames have passed, but the call made during frame 1 has counted only frames 2 to 5, 0.4
  // s. The sixth frame completes its 0.5 s.
  Frames(4, 0.1f);
  EXPECT_EQ(calls, 0);
  Runtime::Step(0.1f);
  EXPECT_EQ(calls, 1);
}

// A tween that starts its next leg from OnComplete, like a camera swinging back and forth.
void SwingLeg(int* legs) {
  Tweens::After(
      0.5f, [] {}, false);  // unrelated tweens around do not disturb the legs
  // Getter and setter run long after this function returns, so they share ownership of the value;
  // a local variable would be gone by then.
  auto value = std::make_shared<float>(0.0f);
  Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0f)
      .SetDelay(0.5f)
      .OnComplete([legs] {
        // Counts the finished leg, then starts the next one from within the frame that ended this
        // one.
        ++*legs;
        SwingLeg(legs);
      });
}

TEST_F(Tweening, ALegStartedFromOnCompleteCountsFromTheNextFrame) {
  int legs = 0;
  SwingLeg(&legs);
  // Legs end at frames 90, 180 and 270. If a new leg also counted the frame it was made in, they
  // would end at 90, 179 and 268, and legs would already be 3 here.
  Frames(269);
  EXPECT_EQ(legs, 2);
  Runtime::Step(kFrame);  // 270 frames = three legs of 0.5 s delay and 1 s each
  EXPECT_EQ(legs, 3);
}

TEST_F(Tweening, RotationModes) {
  Transform* t = SceneObject::Create("Coin")->transform();
  t->SetRotation(Quaternion::Euler(0, 30, 0));
  // FastBeyond360 keeps the whole turns. By the short way -720 degrees would be no movement at
  // all, as it ends at the same orientation.
  RotateTo(t, Vector3{0, -720, 0}, 1.0f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
  Runtime::Step(0.125f);  // -90 degrees so far
  EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, -60, 0)), 0.0f, 0.05f);
  // 0.375 s in: 30 - 270 = -240, which is the same orientation as 120.
  Runtime::Step(0.25f);  // -270 degrees
  EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 120, 0)), 0.0f, 0.05f);
  Frames(5, 0.125f);
  EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 0.05f);

  Transform* u = SceneObject::Create("Icon")->transform();
  u->SetRotation(Quaternion::Euler(0, 0, 350));
  RotateTo(u, Vector3{0, 0, 5}, 1.0f).SetEase(Ease::Linear);  // the short way: 15 degrees
  // Half of the 15 degrees from 350 across 360 to 5, so 357.5; the long way round would pass
  // through 177.5.
  Frames(2, 0.25f);
  EXPECT_NEAR(Quaternion::Angle(u->rotation(), Quaternion::Euler(0, 0, 357.5f)), 0.0f, 0.05f);

  Transform* w = SceneObject::Create("Wheel")->transform();
  w->SetRotation(Quaternion::Euler(0, 90, 0));
  RotateTo(w, Vector3{360, 0, 0}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  Runtime::Step(0.25f);  // a quarter turn about its own x axis
  // The added turn stands on the right of the start rotation, which makes it a turn about the
  // wheel's own x axis instead of the world's.
  EXPECT_NEAR(Quaternion::Angle(w->rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)), 0.0f, 0.05f);
}

TEST_F(Tweening, AThrowingCallbackStopsOnlyItsTween) {
  LogCapture capture;
  float x = 0.0f, y = 0.0f;
  // The exception must not leave the frame: the tween is stopped and the message logged once, so
  // later frames don't throw again.
  Tween bad = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnUpdate([] {
    throw std::runtime_error("bad update");
  });
  Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
  // Longer than the one second of the other tween, which has to finish normally beside the failed
  // one.
  Frames(70);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(capture.Count("Tween stopped by an exception: bad update"), 1);
}

TEST_F(Tweening, ResetDropsEveryTween) {
  float x = 0.0f;
  Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
  // Happens before any frame has run, so x must still be 0 after the later frames; the old handle
  // can still be asked and answers inactive.
  Runtime::Reset();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::PlayingCount(), 0);
  Frames(10);
  EXPECT_EQ(x, 0.0f);
}

}  // namespace
