/*
 * Checks that a PathComponent derives its vertex path from a shared, editable BezierPath and
 * rebuilds it lazily. Changes to the curve are announced at once through pathUpdated, while the
 * vertex path is recomputed when it is next read. The fixture resets the runtime around the tests
 * and puts a fresh component on a scene object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/path/path_component.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

class PathComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    creator = SceneObject::Create("path")->Add<PathComponent>();
  }
  void TearDown() override { Runtime::Reset(); }

  PathComponent* creator = nullptr;
};

TEST_F(PathComponentTest, WithoutABezierPathTheVertexPathIsEmpty) {
  EXPECT_EQ(creator->bezierPath(), nullptr);
  EXPECT_EQ(creator->path().NumPoints(), 0);
}

TEST_F(PathComponentTest, EditsOfTheBezierPathRebuildTheVertexPathOnceOnNextRead) {
  auto bezier = std::make_shared<BezierPath>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}});
  int updates = 0;
  creator->pathUpdated().Add([&] { ++updates; });
  creator->SetBezierPath(bezier);
  EXPECT_NEAR(creator->path().length(), 10.0f, 1e-3f);
  int rebuilds = creator->rebuildCount();

  // Two anchors make one segment of four points, so point 3 is the end anchor, the one
  // SetAnchorScale counts as anchor 1.
  bezier->MovePoint(3, {0, 0, 20});
  bezier->SetAnchorScale(1, 2.0f);
  // SetBezierPath and the two edits give three updates, yet the reads below share one rebuild.
  EXPECT_EQ(updates, 3);
  EXPECT_NEAR(creator->path().length(), 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(creator->path().GetScaleAtTime(1.0f, EndOfPathInstruction::Stop), 2.0f);
  EXPECT_EQ(creator->rebuildCount(), rebuilds + 1);
}

TEST_F(PathComponentTest, AReplacedOrOrphanedBezierPathNoLongerReachesTheComponent) {
  auto first = std::make_shared<BezierPath>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}});
  auto second = std::make_shared<BezierPath>(std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}});
  creator->SetBezierPath(first);
  creator->SetBezierPath(second);
  EXPECT_EQ(first->changed().count(), 0);
  std::shared_ptr<const VertexPath> held = creator->sharedPath();
  first->MovePoint(3, {0, 0, 50});
  EXPECT_NEAR(creator->path().length(), 5.0f, 1e-3f);

  // A vertex path handed out earlier stays valid after the component rebuilds or goes away.
  second->MovePoint(3, {9, 0, 0});
  EXPECT_NEAR(creator->path().length(), 9.0f, 1e-3f);
  Object::DestroyNow(creator->sceneObject());
  EXPECT_NEAR(held->length(), 5.0f, 1e-3f);
  EXPECT_EQ(second->changed().count(), 0);
  // An edit after the component is gone must not call back into it; the zero count above shows the
  // subscription ended with it.
  second->MovePoint(3, {1, 0, 0});
}
