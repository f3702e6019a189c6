/*
 * Checks Task coroutines and the CompletionSource that completes them by hand. A task runs as soon
 * as it is called, up to its first unfinished await; completing a source puts the waiting
 * coroutines in a queue, and the next Runtime::Step resumes them. Further tests cover flows that
 * can no longer finish because their source was destroyed or replaced or the runtime was reset:
 * their frames must be freed without running the code after the await. The fixture's teardown
 * resets the runtime and then expects no live frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using namespace engine;

namespace {

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(7);
  }
  void TearDown() override {
    Runtime::Reset();
    EXPECT_EQ(async::LiveFrameCount(), 0);
  }
};

// Counts destructor runs of coroutine locals.
struct Guard {
  int* destroyed;
  explicit Guard(int* d) : destroyed(d) {}
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() { ++*destroyed; }
};

// Logging on both sides of the await lets a test tell starting from resuming, and the added one
// shows how many Forward layers a value has passed.
Task<int> Forward(Task<int> inner, std::vector<std::string>& log) {
  log.push_back("forward starts");
  int v = co_await inner;
  log.push_back("forward got " + std::to_string(v));
  co_return v + 1;
}

TEST_F(Tasks, StartsEagerlyAndResumesOnlyFromTheContinuationQueue) {
  CompletionSource<int> source;
  std::vector<std::string> log;
  Task<int> task = Forward(source.Task(), log);
  EXPECT_EQ(log, (std::vector<std::string>{"forward starts"}));  // ran up to its first await
  EXPECT_FALSE(task.IsCompleted());

  source.SetResult(41);
  // Whoever completes the source finishes first: nothing resumed inside SetResult.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(source.IsCompleted());
  // The waiting coroutine is queued, not run; the step below works off the queue.
  EXPECT_EQ(async::PendingContinuationCount(), 1);

  Runtime::Step(1.0f / 60.0f);
  EXPECT_EQ(log.back(), "forward got 41");
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 42);
}

TEST_F(Tasks, ContinuationRunsAfterTheCompletingHandlerReturns) {
  // A button handler completes a task and then does more work in the same call.
  struct Screen : Script {
    CompletionSource<> tcs;
    std::vector<std::string>* log = nullptr;
    void OnFrame() override {
      if (Time::frameCount != 2) return;
      tcs.SetResult();
      log->push_back("handler done");
    }
  };
  std::vector<std::string> log;
  auto* screen = SceneObject::Create("screen")->Add<Screen>();
  screen->log = &log;
  auto flow = [](Screen* s, std::vector<std::string>& l) -> Task<> {
    co_await s->tcs.Task();
    l.push_back("flow resumed at frame " + std::to_string(Time::frameCount));
  };
  Task<> t = flow(screen, log);
  Runtime::Step(0.016f);
  // This step is frame 2, where OnFrame completes the source. The queue is worked off later in the
  // same step, after the handler has written its own log line.
  Runtime::Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"handler done", "flow resumed at frame 2"}));
  EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Tasks, DroppedTaskKeepsRunningToCompletion) {
  CompletionSource<int> source;
  int seen = 0;
  int destroyed = 0;
  // Dropping the returned Task does not cancel the coroutine, which goes on waiting for its
  // source. The variables it refers to must therefore outlive it.
  [](Task<int> in, int& out, int* d) -> Task<> {
    Guard g(d);
    out = co_await in;
  }(source.Task(), seen, &destroyed);  // the returned task is dropped at once
  EXPECT_EQ(destroyed, 0);
  source.SetResult(5);
  Runtime::Step(0.01f);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(async::LiveFrameCount(), 0);
}

TEST_F(Tasks, ChainedAwaitsMoveOnWithinOneFrame) {
  CompletionSource<int> source;
  std::vector<std::string> log;
  Task<int> inner = Forward(source.Task(), log);
  Task<int> outer = Forward(inner, log);
  source.SetResult(1);
  // Completing the inner task makes the outer one ready, and both finish in this single step: 1
  // becomes 2, then 3.
  Runtime::Step(0.01f);
  ASSERT_TRUE(outer.IsCompleted());
  EXPECT_EQ(outer.Result(), 3);
}

TEST_F(Tasks, EveryAwaiterOfOneTaskResumesInOrder) {
  CompletionSource<int> source;
  std::vector<std::string> log;
  Task<int> shared = source.Task();
  Task<int> a = Forward(shared, log);
  Task<int> b = Forward(shared, log);
  source.SetResult(7);
  Runtime::Step(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"forward starts", "forward starts", "forward got 7", "forward got 7"}));
  // Both awaiters receive 7 and return 8, so the sum is 16.
  EXPECT_EQ(a.Result() + b.Result(), 16);
}

TEST_F(Tasks, AwaitingACompletedTaskDoesNotSuspend) {
  std::vector<std::string> log;
  Task<int> t = Forward(Task<int>::FromResult(9), log);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 10);
  // No step was needed and nothing was queued, since the await found its result ready.
  EXPECT_EQ(async::PendingContinuationCount(), 0);
  auto v = []() -> Task<> { co_await Task<>::CompletedTask(); }();
  EXPECT_TRUE(v.IsCompleted());
}

TEST_F(Tasks, CompletionSourceCompletesOnce) {
  CompletionSource<std::string> s;
  EXPECT_FALSE(s.IsCompleted());
  // Reading a result before there is one throws instead of waiting.
  EXPECT_THROW(s.Task().Result(), std::logic_error);
  EXPECT_TRUE(s.TrySetResult("first"));
  // A second completion leaves the stored value alone: the Try form reports it with false, the
  // plain form throws.
  EXPECT_FALSE(s.TrySetResult("second"));
  EXPECT_THROW(s.SetResult("third"), std::logic_error);
  EXPECT_EQ(s.Task().Result(), "first");

  CompletionSource<> v;
  v.SetResult();
  EXPECT_FALSE(v.TrySetResult());
  EXPECT_THROW(v.SetResult(), std::logic_error);
}

TEST_F(Tasks, ExceptionsReachTheAwaiterOrAreLoggedWhenNobodyAwaits) {
  LogCapture capture;
  CompletionSource<int> source;
  auto failing = [](Task<int> in) -> Task<int> {
    co_await in;
    throw std::runtime_error("boom");
  };
  std::string caught;
  auto catcher = [](Task<int> in, std::string& out) -> Task<> {
    try {
      co_await in;
    } catch (const std::exception& e) {
      out = e.what();
    }
  };
  Task<> c = catcher(failing(source.Task()), caught);
  failing(source.Task());  // fire and forget; nobody sees its exception
  source.SetResult(1);
  Runtime::Step(0.01f);
  EXPECT_EQ(caught, "boom");
  // The exact count of 1 also shows that the exception caught by the awaiter is not logged as
  // unhandled.
  EXPECT_EQ(capture.Count("Unhandled exception in task: boom"), 1);
}

// A screen whose completion source goes with its scene, and the level flow that awaits it.
struct Screen : Script {
  // The source is a member, so it is destroyed together with the screen, and coroutines waiting on
  // its task are then freed.
  CompletionSource<bool> tcs;
  Task<bool> ShowAsync() { return tcs.Task(); }
};

Task<bool> ShowScreen(Screen* screen, int* destroyed) {
  Guard g(destroyed);
  bool r = co_await screen->ShowAsync();
  co_return r;
}

// One flow means two frames, this one and ShowScreen's, each with a guard on the same counter.
// That is why the tests below expect 2 live frames and 2 destructions a round.
Task<> LevelFlow(Screen* screen, int* destroyed, int* resumed) {
  Guard g(destroyed);
  co_await ShowScreen(screen, destroyed);
  ++*resumed;
}

TEST_F(Tasks, AbandonedFlowsAreFreedWithoutResuming) {
  int destroyed = 0;
  int resumed = 0;
  const int rounds = 1000;
  for (int i = 0; i < rounds; ++i) {
    SceneObject* level = SceneObject::Create("Level");
    Screen* screen = level->Add<Screen>();
    LevelFlow(screen, &destroyed, &resumed);  // started and dropped, as the game manager does
    ASSERT_EQ(async::LiveFrameCount(), 2);
    // Even rounds destroy the level and need a step, since Destroy takes effect at the end of the
    // frame; odd rounds drop everything through a reset.
    if (i % 2 == 0) {
      Object::Destroy(level);  // the scene goes away while the flow waits
      Runtime::Step(0.016f);
    } else {
      Runtime::Reset();
    }
    ASSERT_EQ(async::LiveFrameCount(), 0) << "round " << i;
  }
  EXPECT_EQ(destroyed, 2 * rounds);
  EXPECT_EQ(resumed, 0);
}

TEST_F(Tasks, RestartingALevelSceneAThousandTimesLeaksNothing) {
  Scenes::Register("Level", [] { SceneObject::Create("Screen")->Add<Screen>(); });
  int destroyed = 0;
  int resumed = 0;
  const int restarts = 1000;
  for (int i = 0; i < restarts; ++i) {
    Scenes::LoadScene("Level");  // the previous level's scene, and its screen, go away
    // The count is checked before the step, so the old screen and its flow must be gone by the
    // time LoadScene returns.
    ASSERT_EQ(async::LiveFrameCount(), 0) << "restart " << i;
    Screen* screen = Object::FindFirst<Screen>();
    ASSERT_NE(screen, nullptr);
    LevelFlow(screen, &destroyed, &resumed);
    Runtime::Step(0.016f);
    ASSERT_EQ(async::LiveFrameCount(), 2);
  }
  // The flow of the last round is still waiting. This extra load frees it, which brings the total
  // to 2 * 1000.
  Scenes::LoadScene("Level");
  EXPECT_EQ(async::LiveFrameCount(), 0);
  EXPECT_EQ(destroyed, 2 * restarts);
  EXPECT_EQ(resumed, 0);
}

TEST_F(Tasks, ResetDiscardsQueuedContinuationsAndReplacingASourceAbandonsIt) {
  int destroyed = 0;
  int resumed = 0;
  {
    CompletionSource<bool> s;
    auto f = [](Task<bool> t, int* d, int* r) -> Task<> {
      Guard g(d);
      co_await t;
      ++*r;
    };
    f(s.Task(), &destroyed, &resumed);
    s.SetResult(true);
    EXPECT_EQ(async::PendingContinuationCount(), 1);
    Runtime::Reset();  // queued but never run
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(async::PendingContinuationCount(), 0);

    CompletionSource<bool> replaced;
    Task<bool> old = replaced.Task();
    f(old, &destroyed, &resumed);
    // Assigning a new source over the old one abandons the old one's task, and the coroutine
    // waiting on it is freed.
    replaced = CompletionSource<bool>();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(old.IsAbandoned());
    // Awaiting a task that can never complete frees the awaiter at once.
    f(old, &destroyed, &resumed);
    EXPECT_EQ(destroyed, 3);
  }
  Runtime::Step(0.01f);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(async::LiveFrameCount(), 0);
}

}  // namespace
