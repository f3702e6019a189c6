/*
 * Checks routines, coroutines that a script starts and the frame loop resumes, and the bridge that
 * lets a Task await one. A test starts a routine on a host, moves time on with Runtime::Step or
 * RunFor, and compares a log, a flag or a counter with what that frame should have brought. Guards
 * inside the coroutines count the frames that were really destroyed. The fixture's teardown resets
 * the runtime and then requires that no coroutine frame and no running routine is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/async/routine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Host : Script {};

// As a local of a coroutine it lives in the coroutine frame, so its destructor runs when the body
// ends or when the suspended frame is destroyed. With copying deleted, one guard adds exactly one
// to the counter.
struct RoutineGuard {
  int* destroyed;
  explicit RoutineGuard(int* d) : destroyed(d) {}
  RoutineGuard(const RoutineGuard&) = delete;
  RoutineGuard& operator=(const RoutineGuard&) = delete;
  ~RoutineGuard() { ++*destroyed; }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(11);
    Time::fixedDeltaTime = 0.02f;
    host = SceneObject::Create("Host")->Add<Host>();
  }
  void TearDown() override {
    // The reset has to come before the counts, since some tests end with a routine still waiting.
    Runtime::Reset();
    EXPECT_EQ(async::LiveFrameCount(), 0);
    EXPECT_EQ(async::RunningRoutineCount(), 0);
  }
  // Steps frames until `done` is set; returns the frames taken, or -1 after `limit` frames.
  static int FramesUntil(const bool& done, int limit, float dt = kFrame) {
    for (int i = 1; i <= limit; ++i) {
      Runtime::Step(dt);
      if (done) return i;
    }
    return -1;
  }
  Host* host = nullptr;
};

// The flag is held by reference, so the caller must keep it alive until the routine has ended or
// been stopped.
Routine WaitThenMark(float seconds, bool realtime, bool& done) {
  if (realtime) {
    co_await WaitRealtime{seconds};
  } else {
    co_await Wait{seconds};
  }
  done = true;
}

TEST_F(Routines, TimedWaitsFollowTheirClock) {
  struct Case {
    const char* name;
    float timeScale;
    bool realtime;
    int expectedFrames;  // -1: never within the limit
  };
  // Half a second is 30 steps of 1/60 s. At half speed game time gains 1/120 s a step, which makes
  // 60, and at scale 0 it gains nothing, so the 200-frame limit runs out. The realtime rows stay
  // at 30 whatever the scale.
  const Case cases[] = {
      {"game time", 1.0f, false, 30},
      {"game time at half speed", 0.5f, false, 60},
      {"game time while paused", 0.0f, false, -1},
      {"real time while paused", 0.0f, true, 30},
      {"real time at double speed", 2.0f, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::timeScale = c.timeScale;
    bool done = false;
    host->StartRoutine(WaitThenMark(0.5f, c.realtime, done));
    EXPECT_FALSE(done);
    EXPECT_EQ(FramesUntil(done, 200), c.expectedFrames);
    // The paused case is still waiting here and holds a reference to this iteration's flag, so it
    // must be stopped before the flag goes out of scope.
    host->StopAllRoutines();
  }
}

TEST_F(Routines, NextFrameAndUntilResumeOnLaterFrames) {
  struct Starter : Script {
    std::vector<int>* frames = nullptr;
    bool* flag = nullptr;
    void OnFrame() override {
      if (Time::frameCount != 1) return;
      // The lambda has no captures because captures stay in the closure object, a temporary that
      // is gone by the first resume. Parameters are copied into the coroutine frame, so pointers
      // passed this way remain usable.
      StartRoutine([](std::vector<int>* f, bool* flag) -> Routine {
        f->push_back(Time::frameCount);
        co_await NextFrame{};
        f->push_back(Time::frameCount);
        // The predicate reads through the pointer, so it sees the value the test sets between two
        // steps.
        Until flagSet{[flag] { return *flag; }};
        co_await std::move(flagSet);
        f->push_back(Time::frameCount);
      }(frames, flag));
    }
  };
  std::vector<int> frames;
  bool flag = false;
  auto* s = SceneObject::Create("Starter")->Add<Starter>();
  s->frames = &frames;
  s->flag = &flag;
  Runtime::Step(kFrame);  // started from OnFrame: runs to its first wait at once
  EXPECT_EQ(frames, (std::vector<int>{1}));
  Runtime::Step(kFrame);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
  Runtime::Step(kFrame);
  Runtime::Step(kFrame);
  EXPECT_EQ(frames.size(), 2u);
  flag = true;
  Runtime::Step(kFrame);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 5}));
}

TEST_F(Routines, NextPhysicsStepResumesInsideTheFixedStep) {
  std::vector<bool> inFixed;
  host->StartRoutine([](std::vector<bool>& out) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await NextPhysicsStep{};
      out.push_back(Time::inFixedTimeStep);
    }
  }(inFixed));
  Runtime::Step(0.01f);  // no fixed step due yet
  EXPECT_TRUE(inFixed.empty());
  // The 0.01 s left over from the step before plus 0.03 s makes 0.04 s, which is two fixed steps
  // of 0.02 s.
  Runtime::Step(0.03f);  // two fixed steps are due: one resume each
  EXPECT_EQ(inFixed, (std::vector<bool>{true, true}));
  // With game time stopped no fixed step falls due, so the third wait stays pending.
  Time::timeScale = 0.0f;
  Runtime::Step(0.05f);
  EXPECT_EQ(inFixed.size(), 2u);
}

Routine Child(std::vector<std::string>& log, int* destroyed) {
  RoutineGuard g(destroyed);
  log.push_back("child start");
  co_await NextFrame{};
  log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log, int* destroyed) {
  RoutineGuard g(destroyed);
  log.push_back("parent start");
  // The child starts running inside this await, and the parent goes on in the same frame in which
  // the child ends.
  co_await Child(log, destroyed);
  log.push_back("parent after child at " + std::to_string(Time::frameCount));
  co_await NextFrame{};
  log.push_back("parent end");
}

TEST_F(Routines, NestedRoutinesRunInlineAndFreeTheirFrames) {
  std::vector<std::string> log;
  int destroyed = 0;
  RoutineHandle h = host->StartRoutine(Parent(log, &destroyed));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  EXPECT_TRUE(h.IsRunning());
  Runtime::Step(kFrame);
  EXPECT_EQ(log.back(), "parent after child at 1");
  // The child's guard has gone, but the parent now waits on its own NextFrame and needs the second
  // step.
  EXPECT_EQ(destroyed, 1);
  Runtime::Step(kFrame);
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(destroyed, 2);

  // Stopped while the child waits: both frames go, the caller's last.
  log.clear();
  host->StartRoutine(Parent(log, &destroyed));
  EXPECT_EQ(async::LiveFrameCount(), 2);
  host->StopAllRoutines();
  // Two guards from the first run plus two from this one make 4.
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(async::LiveFrameCount(), 0);
  Runtime::Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));

  // A child that never waits hands straight back.
  host->StartRoutine([](std::vector<std::string>& l) -> Routine {
    Routine instant = []() -> Routine { co_return; }();
    co_await std::move(instant);
    l.push_back("after instant child");
  }(log));
  EXPECT_EQ(log.back(), "after instant child");
}

TEST_F(Routines, ARoutineCanWaitForAnotherStartedRoutine) {
  bool done = false;
  RoutineHandle timer = host->StartRoutine(WaitThenMark(0.1f, false, done));
  bool after = false;
  host->StartRoutine([](RoutineHandle other, bool& out) -> Routine {
    co_await other;
    out = true;
  }(timer, after));
  // 0.1 s is 6 steps of 1/60 s, so the waiting routine goes on in the very frame in which the
  // timer ends.
  EXPECT_EQ(FramesUntil(after, 20), 6);
  EXPECT_TRUE(done);
}

TEST_F(Routines, RoutinesStopWithTheirHost) {
  struct Case {
    const char* name;
    void (*stop)(Host*, RoutineHandle&);
    int ticks;  // resumes seen in all
  };
  const Case cases[] = {
      {"disabled", [](Host* h, RoutineHandle&) { h->SetEnabled(false); }, 1},
      {"deactivated", [](Host* h, RoutineHandle&) { h->sceneObject()->SetShown(false); }, 1},
      {"destroyed", [](Host* h, RoutineHandle&) { Object::DestroyNow(h->sceneObject()); }, 1},
      // Still runs in the frame whose end destroys it.
      {"destroyed at end of frame", [](Host* h, RoutineHandle&) { Object::Destroy(h->sceneObject()); }, 2},
      {"StopRoutine", [](Host* h, RoutineHandle& r) { h->StopRoutine(r); }, 1},
      {"StopAllRoutines", [](Host* h, RoutineHandle&) { h->StopAllRoutines(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows destroy or disable their host, so each one begins with a reset world and a new
    // host.
    Runtime::Reset();
    Host* h = SceneObject::Create("Host")->Add<Host>();
    int destroyed = 0;
    int ticks = 0;
    RoutineHandle r = h->StartRoutine([](int* d, int* t) -> Routine {
      RoutineGuard g(d);
      for (;;) {
        co_await NextFrame{};
        ++*t;
      }
    }(&destroyed, &ticks));
    Runtime::Step(kFrame);
    ASSERT_EQ(ticks, 1);
    c.stop(h, r);
    // The first of these steps gives the end-of-frame row its second tick; the next one shows that
    // it gets no third.
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(async::LiveFrameCount(), 0);
  }
}

TEST_F(Routines, ARoutineThatStopsItsOwnHostRunsOnToItsNextWait) {
  int destroyed = 0;
  std::vector<std::string> log;
  host->StartRoutine([](Host* h, int* d, std::vector<std::string>& l) -> Routine {
    RoutineGuard g(d);
    co_await NextFrame{};
    // The routine is running at this point, and a coroutine may be destroyed only while suspended,
    // so its frame can go no earlier than the next co_await.
    h->sceneObject()->SetShown(false);
    l.push_back("still running");
    co_await NextFrame{};
    l.push_back("never");
  }(host, &destroyed, log));
  Runtime::Step(kFrame);
  Runtime::Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"still running"}));
  EXPECT_EQ(destroyed, 1);
}

TEST_F(Routines, StartingOnAnInactiveHostIsRefused) {
  LogCapture capture;
  host->sceneObject()->SetShown(false);
  bool done = false;
  RoutineHandle r = host->StartRoutine(WaitThenMark(0.0f, false, done));
  EXPECT_FALSE(r.IsRunning());
  EXPECT_TRUE(
      capture.Contains(LogLevel::Warning, "Routine could not be started because 'Host' is inactive or disabled"));
  // The routine object existed before the refusal, so its frame has to be freed although it was
  // not started.
  EXPECT_EQ(async::LiveFrameCount(), 0);
}

// The exception comes from the routine's own body, from a child it awaits, and from the predicate
// of an Until. In all three cases the outer routine ends and the logged message names the host.
TEST_F(Routines, ExceptionLeavingARoutineIsLoggedAndEndsIt) {
  LogCapture capture;
  RoutineHandle body = host->StartRoutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("bad step");
  }());
  RoutineHandle nested = host->StartRoutine([]() -> Routine {
    Routine child = []() -> Routine {
      co_await NextFrame{};
      throw std::runtime_error("bad child");
    }();
    co_await std::move(child);
  }());
  int destroyed = 0;
  RoutineHandle predicate = host->StartRoutine([](int* d) -> Routine {
    RoutineGuard g(d);
    Until throwing{[]() -> bool { throw std::runtime_error("bad predicate"); }};
    co_await std::move(throwing);
  }(&destroyed));
  Runtime::Step(kFrame);
  EXPECT_FALSE(body.IsRunning());
  EXPECT_FALSE(nested.IsRunning());
  EXPECT_FALSE(predicate.IsRunning());
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Unhandled exception in routine on 'Host': bad step"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Unhandled exception in routine on 'Host': bad child"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Unhandled exception in routine on 'Host': bad predicate"));
}

Task<> AwaitDelay(float seconds, std::vector<std::string>& log, int* destroyed) {
  RoutineGuard g(destroyed);
  // WaitThenMark writes to this flag later. As a local it stays in this coroutine's frame, which
  // lives on while the await is pending.
  bool unused = false;
  co_await AsTask(WaitThenMark(seconds, false, unused));
  log.push_back("delay over at frame " + std::to_string(Time::frameCount));
}

TEST_F(Routines, TasksAwaitRoutinesThroughAsTask) {
  std::vector<std::string> log;
  int destroyed = 0;
  Task<> t = AwaitDelay(0.5f, log, &destroyed);
  EXPECT_FALSE(t.IsCompleted());
  Runtime::RunFor(0.5f, kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"delay over at frame 30"}));
  EXPECT_TRUE(t.IsCompleted());

  // A routine that never suspends completes its task at once.
  Task<> quick = AsTask([]() -> Routine { co_return; }());
  EXPECT_TRUE(quick.IsCompleted());
}

TEST_F(Routines, AHostedAsTaskIsAbandonedWithItsHost) {
  int destroyed = 0;
  int resumed = 0;
  auto flow = [](Host* h, int* d, int* r) -> Task<> {
    RoutineGuard g(d);
    bool unused = false;
    co_await AsTask(*h, WaitThenMark(1.0f, false, unused));
    ++*r;
  };
  flow(host, &destroyed, &resumed);
  EXPECT_EQ(async::LiveFrameCount(), 2);
  Runtime::Step(kFrame);
  Object::Destroy(host->sceneObject());
  // Two seconds is longer than the one-second wait, so a routine that had outlived its host would
  // have resumed the flow by now.
  Runtime::RunFor(2.0f, kFrame);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(async::LiveFrameCount(), 0);
}

}  // namespace
