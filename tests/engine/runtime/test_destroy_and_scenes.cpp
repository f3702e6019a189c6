/*
 * Checks when destroyed objects really go away, what a scene load removes or keeps, and what a
 * template passes on to its copies. Ref handles serve as probes, since they turn false once their
 * target is gone, while journal lines show the order of hooks. The runtime, the time settings and
 * the journal are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/template.h"
#include "engine/runtime/time.h"
#include "recorder.h"

using namespace engine;
using testing_rt::Journal;
using testing_rt::Recorder;

namespace {
class DestroyAndScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Time::fixedDeltaTime = 10.0f;  // keep fixed steps out of the journals
    Journal().clear();
  }
  void TearDown() override { Runtime::Reset(); }
};
}  // namespace

TEST_F(DestroyAndScenes, DestroyTakesEffectAtTheEndOfTheFrameAndNullsRefs) {
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child", parent->transform());
  Ref<Recorder> childRec = child->Add<Recorder>("child");
  Ref<SceneObject> parentRef = parent;
  Object::Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  EXPECT_TRUE(childRec);
  Runtime::Step(1 / 60.0f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRec);  // children go with their parent
  EXPECT_EQ(childRec.get(), nullptr);
  // Zero also covers what the test holds no ref to, such as the child object itself.
  EXPECT_EQ(Runtime::liveObjectCount(), 0);
}

TEST_F(DestroyAndScenes, DelayedAndImmediateDestroy) {
  Ref<SceneObject> later = SceneObject::Create("later");
  Ref<SceneObject> now = SceneObject::Create("now");
  Object::Destroy(later.get(), 0.5f);
  Object::DestroyNow(now.get());
  EXPECT_FALSE(now);
  // 0.45 seconds stay one step short of the 0.5 delay, and the 0.1 added below reaches 0.55. The
  // spare step on either side keeps float rounding from deciding the result.
  Runtime::RunFor(0.45f, 0.05f);
  EXPECT_TRUE(later);
  Runtime::RunFor(0.1f, 0.05f);
  EXPECT_FALSE(later);

  // The delay is game time: paused time never gets there.
  Ref<SceneObject> paused = SceneObject::Create("paused");
  Object::Destroy(paused.get(), 0.1f);
  Time::timeScale = 0.0f;
  // A full second of frames is ten times the delay, yet at scale zero it adds no game time. With
  // the scale back at one, 0.2 seconds are enough.
  Runtime::RunFor(1.0f, 0.05f);
  EXPECT_TRUE(paused);
  Time::timeScale = 1.0f;
  Runtime::RunFor(0.2f, 0.05f);
  EXPECT_FALSE(paused);
}

TEST_F(DestroyAndScenes, DestroyingAComponentLeavesItsObject) {
  SceneObject* go = SceneObject::Create("a");
  Ref<Recorder> rec = go->Add<Recorder>("r");
  // Uses up the creation and first-frame hooks, so that the journal compared below holds just the
  // frame in which the component goes.
  Runtime::Step(1 / 60.0f);
  Journal().clear();
  Object::Destroy(rec.get());
  Runtime::Step(1 / 60.0f);
  // Destroy was called before this frame began, and the script still gets its whole frame first.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.OnFrame", "r.OnLateFrame", "r.OnDisabled", "r.OnDestroyed"}));
  EXPECT_FALSE(rec);
  EXPECT_EQ(go->Get<Recorder>(), nullptr);
  LogCapture log;
  Object::DestroyNow(go->transform());  // refused with an error, nothing destroyed
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(DestroyAndScenes, SceneLoadKeepsPersistentObjectsAndAnnouncesAfterAwake) {
  Scenes::Register("Level A", [] { SceneObject::Create("thing A")->Add<Recorder>("a"); });
  // Registered second, Level B gets build index 1, which is checked below.
  Scenes::Register("Level B", [] { SceneObject::Create("thing B")->Add<Recorder>("b"); });
  std::vector<std::string> loaded;
  auto sub = Scenes::sceneLoaded().Add([&](Scene& s) {
    loaded.push_back(s.name());
    Journal().push_back("loaded " + s.name());
  });

  // Outside a frame the load is done by the time the call returns: thing A is found below without
  // a step.
  Scenes::LoadScene("Level A");
  SceneObject* keeper = SceneObject::Create("keeper");
  Ref<Recorder> keeperRec = keeper->Add<Recorder>("keeper");
  Object::KeepAcrossLoads(keeper);
  Ref<SceneObject> thingA = SceneObject::Find("thing A");
  ASSERT_TRUE(thingA);

  Journal().clear();
  // Requested during a frame, the load happens at the frame's end.
  keeperRec->onUpdate = [](Recorder&) { Scenes::LoadScene("Level B"); };
  Runtime::Step(1 / 60.0f);
  keeperRec->onUpdate = nullptr;
  EXPECT_EQ(Scenes::GetActiveScene().name(), "Level B");
  EXPECT_FALSE(thingA);
  EXPECT_TRUE(keeperRec);
  EXPECT_NE(SceneObject::Find("thing B"), nullptr);
  const auto& j = Journal();
  // Gives the place of a line's first occurrence. An absent line yields the journal's size, so a
  // missing left-hand entry fails the comparisons below.
  auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  // The old scene is torn down before the first script of the new one is created.
  EXPECT_LT(pos("a.OnDestroyed"), pos("b.OnCreate"));
  EXPECT_LT(pos("b.OnEnabled"), pos("loaded Level B"));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Level A", "Level B"}));
  EXPECT_EQ(Scenes::GetActiveScene().buildIndex(), 1);

  LogCapture log;
  // An unknown name logs one error and leaves the active scene in place.
  Scenes::LoadScene("No Such Level");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(Scenes::GetActiveScene().name(), "Level B");
  // The callback refers to local variables, so it is removed before they go out of scope.
  Scenes::sceneLoaded().Remove(sub);
}

TEST_F(DestroyAndScenes, TemplatesBuildFreshCopiesWithRootValues) {
  Template t;
  t.name = "Crate";
  t.localScale = {2, 2, 2};
  t.build = [] {
    SceneObject* root = SceneObject::Create("Crate");
    root->Add<Recorder>("crate");
    // Written after the recorder is added, so "built" standing before "crate.OnCreate" shows that
    // Spawn holds the hooks back until the build function has returned.
    Journal().push_back("built");
    return root;
  };
  SceneObject* parent = SceneObject::Create("holder");
  parent->transform()->SetPosition({10, 0, 0});
  // Spawned under the holder with no position given, the copy lands on the holder's {10, 0, 0}.
  // The scale comes from the template, as the build function sets none.
  SceneObject* a = Spawn(t, parent->transform());
  SceneObject* b = Spawn(t, Vector3{1, 2, 3}, Quaternion::identity());
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 0));
  EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"built", "crate.OnCreate", "crate.OnEnabled", "built",
                                                 "crate.OnCreate", "crate.OnEnabled"}));
  // Lookup goes by the template's name, and an unknown name gives null.
  TemplateRegistry::Register(t);
  ASSERT_NE(TemplateRegistry::Find("Crate"), nullptr);
  EXPECT_EQ(TemplateRegistry::Find("Crate")->localScale, Vector3(2, 2, 2));
  EXPECT_EQ(TemplateRegistry::Find("Nope"), nullptr);
}
