// Scene loads: an object created while the old scene is being destroyed belongs to the scene that
// becomes active; one created under a dying parent goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

namespace {

constexpr float kLoadFrame = 1.0f / 60.0f;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Noted : public Script {
 public:
  std::string id;
  std::function<void(Noted&)> onDestroyed;
  std::function<void()> onFrame;
  void OnFrame() override {
    Log().push_back(id + ".frame");
    if (onFrame) onFrame();
  }
  void OnDestroyed() override {
    Log().push_back(id + ".destroyed");
    if (onDestroyed) onDestroyed(*this);
  }
};

Noted* Make(const std::string& id, Transform* parent = nullptr) {
  auto* n = SceneObject::Create(id, parent)->Add<Noted>();
  n->id = id;
  return n;
}

class SceneLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Log().clear();
    Scenes::Register("A", [] { Make("a")->onDestroyed = [](Noted&) { Make("spawned by a"); }; });
    Scenes::Register("B", [] { Make("b"); });
    Scenes::Register("C", [] {});
  }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(SceneLoads, AnObjectCreatedDuringTheUnloadJoinsTheNewScene) {
  // Outside a frame the load runs at once; inside one it runs at the frame's end.
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "requested in a frame" : "outside a frame");
    Scenes::LoadScene("A");
    if (inFrame) {
      Make("asker")->onFrame = [] { Scenes::LoadScene("B"); };
      Runtime::Step(kLoadFrame);
    } else {
      Scenes::LoadScene("B");
    }
    Scene& active = Scenes::GetActiveScene();
    EXPECT_EQ(active.name(), "B");
    SceneObject* spawned = SceneObject::Find("spawned by a");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->scene(), &active);
    std::vector<SceneObject*> roots = active.GetRootSceneObjects();
    EXPECT_NE(std::find(roots.begin(), roots.end(), spawned), roots.end());

    Log().clear();
    Runtime::Step(kLoadFrame);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "spawned by a.frame"), Log().end());
    // It is a member of the scene like any other: the next load destroys it properly.
    Scenes::LoadScene("C");
    EXPECT_NE(std::find(Log().begin(), Log().end(), "spawned by a.destroyed"), Log().end());
    EXPECT_EQ(SceneObject::Find("spawned by a"), nullptr);
    EXPECT_EQ(Runtime::liveObjectCount(), 0);
  }
}

TEST_F(SceneLoads, AChildCreatedUnderADyingParentIsDestroyedWithIt) {
  Scenes::LoadScene("C");
  Noted* parent = Make("parent");
  parent->onDestroyed = [](Noted& self) { Make("late child", self.transform()); };
  Object::DestroyNow(parent->sceneObject());
  EXPECT_EQ(SceneObject::Find("late child"), nullptr);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "late child.destroyed"), Log().end());
  Runtime::Step(kLoadFrame);
  EXPECT_EQ(Scenes::GetActiveScene().rootCount(), 0);
}

TEST_F(SceneLoads, AResetDestroysWhatTheDestroyHooksCreate) {
  Scenes::LoadScene("A");
  Runtime::Reset();
  // "a" made "spawned by a" while it went; that one got its own destroy hooks too.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.destroyed", "spawned by a.destroyed"}));
  EXPECT_EQ(Runtime::liveObjectCount(), 0);
}

}  // namespace
