// Flows: a flow started by a component is cancelled when the component is destroyed, whatever
// it awaits; its frame is freed at once and its task never completes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Guard {
  int* destroyed;
  explicit Guard(int* d) : destroyed(d) {}
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() { ++*destroyed; }
};

// A screen whose task completes when asked, in the late pass of a frame (after the frame's
// continuations, as a tween or a button would).
class Screen : public Script {
 public:
  CompletionSource<int> source;
  bool completeNow = false;
  bool loadAfter = false;
  void OnLateFrame() override {
    if (!completeNow) return;
    completeNow = false;
    source.TrySetResult(5);
    if (loadAfter) Scenes::LoadScene("Next");
  }
};

// A level-service-like component that awaits the screen from one of its member flows.
class Service : public Script {
 public:
  std::vector<int> results;  // written after the await: a resume on a freed owner is caught
  int* destroyedLocals = nullptr;
  Task<int> Run(Task<int> screenTask) {
    Guard g(destroyedLocals);
    int v = co_await screenTask;
    results.push_back(v);
    co_return v + 1;
  }
};

// A free flow whose first parameter is a component belongs to that component.
Task<int> AddTen(Service&, Task<int> t) {
  int v = co_await t;
  co_return v + 10;
}

Task<> AwaitForever(Service&, Task<int> never, bool* resumed) {
  co_await never;
  *resumed = true;
}

class Flows : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Scenes::Register("Level", [] { SceneObject::Create("service")->Add<Service>(); });
    Scenes::Register("Next", [] {});
  }
  void TearDown() override {
    Runtime::Reset();
    EXPECT_EQ(async::LiveFrameCount(), 0);
  }
};

TEST_F(Flows, AnOwnerUnloadedInTheFrameItsAwaitCompletesIsNeverResumed) {
  // The screen lives in the level or survives loads; either way it completes the task in the
  // frame that also asks for the next scene.
  for (bool persistentScreen : {false, true}) {
    SCOPED_TRACE(persistentScreen ? "persistent screen" : "screen in the level");
    Scenes::LoadScene("Level");
    SceneObject* screenObj = SceneObject::Create("screen");
    Ref<Screen> screen = screenObj->Add<Screen>();
    if (persistentScreen) Object::KeepAcrossLoads(screenObj);
    int destroyed = 0;
    Ref<Service> service = Object::FindFirst<Service>();
    ASSERT_TRUE(service);
    service->destroyedLocals = &destroyed;
    Task<int> flow = service->Run(screen->source.Task());
    Runtime::Step(kFrame);

    screen->completeNow = true;
    screen->loadAfter = true;
    Runtime::Step(kFrame);  // completes, then the load destroys the service
    EXPECT_FALSE(service);
    EXPECT_EQ(destroyed, 1);  // cancelled with its owner, before any resume
    EXPECT_EQ(async::PendingContinuationCount(), 0);
    Runtime::Step(kFrame);
    EXPECT_FALSE(flow.IsCompleted());
    EXPECT_TRUE(flow.IsAbandoned());
    EXPECT_EQ(async::LiveFrameCount(), 0);
    if (screen) Object::DestroyNow(screen->sceneObject());
  }
}

TEST_F(Flows, AnOwnerDestroyedWhileAwaitingAPersistentSourceFreesItsWholeChainAtOnce) {
  Scenes::LoadScene("Level");
  SceneObject* screenObj = SceneObject::Create("screen");
  Ref<Screen> screen = screenObj->Add<Screen>();
  Object::KeepAcrossLoads(screenObj);
  int destroyed = 0;
  Ref<Service> service = Object::FindFirst<Service>();
  service->destroyedLocals = &destroyed;
  // An unowned flow on top, as the game manager's would be when it is not a component.
  bool parentResumed = false;
  auto parent = [](Task<int> inner, bool* resumed, int* d) -> Task<> {
    Guard g(d);
    co_await inner;
    *resumed = true;
  };
  Task<> top = parent(service->Run(screen->source.Task()), &parentResumed, &destroyed);
  Runtime::Step(kFrame);
  EXPECT_EQ(async::LiveFrameCount(), 2);

  Object::DestroyNow(service->sceneObject());
  // The source lives on and never completes, yet both frames are gone.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(async::LiveFrameCount(), 0);
  EXPECT_TRUE(top.IsAbandoned());
  screen->source.SetResult(1);
  Runtime::Step(kFrame);
  EXPECT_FALSE(parentResumed);
}

TEST_F(Flows, AFlowThatDestroysItsOwnOwnerStopsAtItsNextAwait) {
  struct SelfDestroying : Script {
    int* after = nullptr;
    Task<> Run() {
      Object::DestroyNow(sceneObject());
      Task<> done = Task<>::CompletedTask();
      co_await done;  // already complete, but the owner is gone: the flow ends here
      ++*after;
    }
  };
  int after = 0;
  auto* s = SceneObject::Create("self")->Add<SelfDestroying>();
  s->after = &after;
  Task<> t = s->Run();
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(t.IsCompleted());
  EXPECT_TRUE(t.IsAbandoned());
  EXPECT_EQ(async::LiveFrameCount(), 0);
}

TEST_F(Flows, FlowsWithoutAnOwnerOrWithALivingOneRunOn) {
  Scenes::LoadScene("Level");
  Ref<Screen> screen = SceneObject::Create("screen")->Add<Screen>();
  int destroyed = 0;
  Ref<Service> service = Object::FindFirst<Service>();
  service->destroyedLocals = &destroyed;
  Task<int> owned = service->Run(screen->source.Task());
  Task<int> viaFree = AddTen(*service, screen->source.Task());
  // Someone else's destroy leaves them alone.
  Object::DestroyNow(SceneObject::Create("bystander")->Add<Service>()->sceneObject());
  screen->completeNow = true;
  Runtime::Step(kFrame);
  Runtime::Step(kFrame);
  ASSERT_TRUE(owned.IsCompleted());
  EXPECT_EQ(owned.Result(), 6);
  ASSERT_TRUE(viaFree.IsCompleted());
  EXPECT_EQ(viaFree.Result(), 15);
  EXPECT_EQ(service->results, std::vector<int>{5});

  // And it is cancelled with it.
  CompletionSource<int> never;
  bool resumed = false;
  Task<> free = AwaitForever(*service, never.Task(), &resumed);
  Object::DestroyNow(service->sceneObject());
  EXPECT_TRUE(free.IsAbandoned());
  never.SetResult(0);
  Runtime::Step(kFrame);
  EXPECT_FALSE(resumed);
}

}  // namespace
