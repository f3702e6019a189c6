/*
 * Builds sequences of tweens and callbacks, steps the runtime by frames of fixed length, and
 * checks the frame in which things happen and the values left behind. Time passes here only
 * through Runtime::Step and Frames, so an expected frame number is a timeline time divided by the
 * frame length, rounded up. Append and AppendInterval add at the end, Join starts beside the tween
 * before it, Insert takes an absolute time and PrependInterval shifts what is already there.
 * Getters, setters and callbacks hold references to test variables, so those must live as long as
 * the sequence can still run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::Frames;
using tween_test::kFrame;

namespace {

class Sequences : public tween_test::TweenTest {};

// First frame (1-based) of dt-long frames whose end reaches `mark` seconds.
int FrameReaching(double mark, double dt) { return std::max(1, static_cast<int>(std::ceil((mark - 1e-5) / dt))); }

// The flight of one reward icon on the win screen.
struct IconFlight {
  std::vector<std::pair<float, int>> marks;  // callback time, frame it fired in
  int completes = 0;
  Sequence seq;

  // The callbacks keep `this`, so the flight must stay at one address while its sequence is
  // active; a copy would leave them writing to the old object.
  IconFlight(Transform* icon, const Vector3& counter) {
    float dx = Random::Range(-170.0f, 170.0f);
    float dy = Random::Range(-170.0f, 170.0f);
    float d = Random::Range(0.5f, 0.85f);
    Vector3 p = icon->position();
    seq = Sequence::Create();
    seq.Insert(0.0f, MoveTo(icon, p + Vector3{dx, dy, 0}, 0.75f));
    seq.Insert(0.0f, PunchScale(icon, Vector3{0.75f, 0.75f, 0.75f}, 1.0f, 0, 0.0f));
    seq.Insert(0.0f, RotateTo(icon, Vector3{0, 0, 5}, 0.65f));
    // With d below 0.85 this move ends by 1.85, before the last tween does, so the random length
    // doesn't change the duration of the sequence.
    seq.Insert(1.0f, MoveTo(icon, counter, d));
    seq.Insert(1.65f, PunchScale(icon, Vector3{0.3f, 0.3f, 0.3f}, 0.5f, 0, 0.0f));
    seq.Insert(2.05f, ScaleTo(icon, 0.6f, 0.3f));
    for (float at : {0.0f, 1.0f, 1.65f, 2.05f})
      seq.InsertCallback(at, [this, at] { marks.push_back({at, Time::frameCount}); });
    // The interval goes after the latest end, not after the last insert time: the shrink ends at
    // 2.05 + 0.3 = 2.35, and 0.5 more gives 2.85.
    seq.AppendInterval(0.5f);
    seq.OnComplete([this] { ++completes; });
  }
};

TEST_F(Sequences, InsertedTimesAndTheEndAreExactAtAnyFrameRate) {
  for (double dt : {1.0 / 60.0, 0.05, 0.1, 1.0 / 30.0, 0.3}) {
    SCOPED_TRACE(dt);
    // Restarts the frame count, so the frames recorded for this dt can be compared with 1-based
    // frame numbers.
    Runtime::Reset();
    Random::InitState(5);
    Transform* icon = SceneObject::Create("Icon")->transform();
    icon->SetPosition(Vector3{100, 200, 0});
    Vector3 counter{400, 900, 0};
    IconFlight flight(icon, counter);
    EXPECT_NEAR(flight.seq.Duration(), 2.85f, 1e-5f);

    // At 0.3 s a frame, 2.85 / 0.3 = 9.5 gives frame 10. At 0.05 s the end falls exactly on frame
    // 57, and the small tolerance in FrameReaching keeps rounding error from making that 58.
    const int endFrame = FrameReaching(2.85, dt);
    for (int f = 1; f < endFrame; ++f) Runtime::Step(static_cast<float>(dt));
    EXPECT_EQ(flight.completes, 0);
    Runtime::Step(static_cast<float>(dt));
    EXPECT_EQ(flight.completes, 1);
    Frames(30, static_cast<float>(dt));
    EXPECT_EQ(flight.completes, 1);

    ASSERT_EQ(flight.marks.size(), 4u);
    for (const auto& [at, frame] : flight.marks) EXPECT_EQ(frame, FrameReaching(at, dt)) << "mark " << at;
    EXPECT_EQ(icon->position(), counter);
    // The second punch (1.65 to 2.15) overlaps the shrink (2.05 to 2.35). At dt 0.3 both end
    // inside the frame from 2.1 to 2.4, so this also needs the shrink's end value to be written
    // after the punch's.
    EXPECT_EQ(icon->localScale(), (Vector3{0.6f, 0.6f, 0.6f}));
    EXPECT_NEAR(Quaternion::Angle(icon->rotation(), Quaternion::Euler(0, 0, 5)), 0.0f, 1e-3f);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
  }
}

TEST_F(Sequences, ALaterTweenStartsFromWhereTheEarlierOneLeftEvenAcrossOneFrame) {
  Transform* t = SceneObject::Create("Box")->transform();
  Sequence::Create()
      .Append(DoMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear))
      .Append(DoMoveX(t, 20.0f, 1.0f).SetEase(Ease::Linear));
  Frames(4, 0.3f);  // 1.2 s: the first move ended inside this frame
  // The second move has run 0.2 s from 10, so 10 + 0.2 * 10 = 12. Starting from 9, where the third
  // frame left the box, would give 11.2.
  EXPECT_NEAR(t->position().x, 12.0f, 1e-4f);
}

TEST_F(Sequences, AppendJoinInsertIntervalsAndCallbacksLayOutTheTimeline) {
  std::vector<std::string> log;
  // Returns a callback that logs its name with the current frame, as in "end@40"; the name is
  // copied because the callback runs long after this call.
  auto mark = [&log](std::string name) {
    return [&log, name] { log.push_back(name + "@" + std::to_string(Time::frameCount)); };
  };
  float a = 0, b = 0, c = 0;
  auto tweenOf = [](float& v, float seconds) {
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, seconds).SetEase(Ease::Linear);
  };
  // The times beside the calls are those before PrependInterval. With the 0.25 shift and 0.05 s
  // frames, "a done" moves from 0.5 to 0.75, which is frame 15, and "one second" from 1.0 to 1.25,
  // frame 25.
  Sequence s = Sequence::Create();
  s.AppendCallback(mark("begin"))                           // 0
      .Append(tweenOf(a, 0.5f).OnComplete(mark("a done")))  // 0 .. 0.5
      .AppendInterval(0.25f)                                // .. 0.75
      .Append(tweenOf(b, 0.5f).OnStart(mark("b start")))    // 0.75 .. 1.25
      .Join(tweenOf(c, 1.0f).OnStart(mark("c start")))      // 0.75 .. 1.75
      .AppendCallback(mark("end"))                          // 1.75
      .InsertCallback(1.0f, mark("one second"))
      .PrependInterval(0.25f)  // everything 0.25 later
      .OnComplete(mark("complete"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Frames(40, 0.05f);
  // Entries of the same frame have an order too: b was added before c, and a callback at the very
  // end runs before OnComplete.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@5", "a done@15", "b start@20", "c start@20", "one second@25",
                                           "end@40", "complete@40"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 1.0f);
}

TEST_F(Sequences, RestartLoopsReplayFromTheStartAndCompleteOnce) {
  float x = 0.0f;
  int ticks = 0, completes = 0;
  Sequence s = Sequence::Create()
                   .Append(Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f).SetEase(Ease::Linear))
                   .InsertCallback(0.5f, [&] { ++ticks; })
                   .SetLoops(2)
                   .OnComplete([&] { ++completes; });
  Frames(5, 0.25f);  // 1.25 s: second loop, 0.25 in
  // The second loop starts again from 0, the value read in the first: 0.25 * 10 = 2.5. Reading the
  // start anew would find 10 and leave x there.
  EXPECT_FLOAT_EQ(x, 2.5f);
  EXPECT_EQ(ticks, 1);
  // Reaches 2.0 s, passing the second loop's callback at 1.5.
  Frames(3, 0.25f);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, NestedTweensOfADestroyedTargetDropOutAndTheSequenceGoesOn) {
  SceneObject* go = SceneObject::Create("Icon");
  Transform* keep = SceneObject::Create("Keep")->transform();
  int completes = 0;
  Sequence::Create()
      .Append(DoMoveX(go->transform(), 5.0f, 1.0f))
      .Join(DoMoveX(keep, 5.0f, 1.0f))
      .Append(ScaleTo(go->transform(), 2.0f, 1.0f))
      .OnComplete([&] { ++completes; });
  Frames(10);
  Object::Destroy(go);
  // 160 frames of 1/60 s are about 2.7 s, more than the 2 s of the timeline. The dead target's
  // running move and its scale that hasn't begun must neither stop the sequence nor hold back its
  // completion.
  Frames(150);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(keep->position().x, 5.0f);
}

TEST_F(Sequences, KillByTargetReachesIntoSequencesAndCompleteFiresWhatIsLeft) {
  Transform* t = SceneObject::Create("Icon")->transform();
  Transform* other = SceneObject::Create("Other")->transform();
  int calls = 0, completes = 0;
  Sequence s = Sequence::Create()
                   .Append(DoMoveX(t, 5.0f, 1.0f))
                   .Join(DoMoveX(other, 5.0f, 1.0f))
                   .AppendCallback([&] { ++calls; })
                   .OnComplete([&] { ++completes; });
  Runtime::Step(0.1f);
  // Counts one, since the other nested move has a different target.
  EXPECT_EQ(Tweens::Kill(t), 1);
  float stopped = t->position().x;
  // Jumps over the remaining 0.9 s: the surviving move lands on 5, the waiting callback and
  // OnComplete fire, and the killed move stays where it stopped.
  s.Complete();
  EXPECT_EQ(t->position().x, stopped);
  EXPECT_EQ(other->position().x, 5.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, RefusesChangesOnceStartedAndTweensNestedTwice) {
  LogCapture capture;
  float x = 0.0f;
  Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
  Sequence first = Sequence::Create().Append(t);
  // The tween already belongs to the first sequence, so this Append is refused with a log message
  // and the second sequence stays empty, with duration 0.
  Sequence second = Sequence::Create().Append(t);
  EXPECT_EQ(capture.Count("A tween can join a sequence only once, before it has started"), 1);
  // One frame is enough to start the sequence, and from then on its timeline is closed: the 5 s
  // interval below is dropped and the duration stays 1.
  Runtime::Step(kFrame);
  first.AppendInterval(5.0f);
  EXPECT_EQ(capture.Count("Tweens cannot be added to a sequence that has already started"), 1);
  EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
}

}  // namespace
