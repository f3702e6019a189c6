/*
 * Checks the outline drawers by calling OnDrawGizmos directly and reading the lines that DebugDraw
 * has recorded. The drawers sit on a root object and outline matching parts found below it, so
 * each test builds a root with children and compares line counts, extents or colours. Recorded
 * lines accumulate in shared static state, which is why they are cleared between tests and between
 * drawings. The last test instead runs the physics simulation and checks the events a collision
 * reporter passes on.
 */
#include "engine/physics/collider_2d.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/runtime/scene_object.h"
#include "framework_fixture.h"
#include "game/framework/collision_reporter.h"
#include "game/framework/gizmo_drawers.h"

using namespace Zestkit::Editing::Components;
using engine::DebugDraw;
using engine::SceneObject;
using engine::Vector3;

class GizmosTest : public FrameworkTest {
 protected:
  // The line list is static and would otherwise carry over from an earlier test, breaking the
  // exact counts.
  void SetUp() override {
    FrameworkTest::SetUp();
    DebugDraw::Clear();
  }
};

TEST_F(GizmosTest, BoxOutlineFollowsCentreSizeRotationAndScale) {
  auto* root = SceneObject::Create("root");
  auto* child = SceneObject::Create("child", root->transform());
  child->transform()->SetPosition({10, 0, 0});
  child->transform()->SetLocalScale({2, 2, 2});
  auto* box = child->Add<engine::BoxShape>();
  box->SetCenter({0, 1, 0});
  box->SetSize({1, 2, 3});
  child->SetShown(false);  // inactive parts are outlined too
  root->Add<DrawBoxColliders>()->OnDrawGizmos();
  const auto& lines = DebugDraw::lines();
  // A box has 12 edges, each drawn as one line.
  ASSERT_EQ(lines.size(), 12u);
  // Starts inverted, so the first point replaces both bounds. Comparing extents keeps the test
  // independent of the order in which edges are drawn.
  Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (const auto& l : lines) {
    EXPECT_EQ(l.color, engine::Color::green());
    for (const Vector3& p : {l.from, l.to}) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
  }
  // The centre is (10,0,0) + 2 x (0,1,0) = (10,2,0) and the scaled size is (2,4,6). Half of that
  // on either side gives (9,0,-3) to (11,4,3).
  EXPECT_EQ(lo, Vector3(9, 0, -3));
  EXPECT_EQ(hi, Vector3(11, 4, 3));
}

TEST_F(GizmosTest, TwoDimensionalCollidersAreOutlinedInTheirPlane) {
  auto* root = SceneObject::Create("root");
  auto* boxObject = SceneObject::Create("box", root->transform());
  boxObject->transform()->SetPosition({5, 0, 1});
  boxObject->transform()->SetLocalScale({2, 3, 1});
  auto* box = boxObject->Add<engine::BoxShape2D>();
  box->SetOffset({1, 0});
  box->SetSize({1, 2});
  root->Add<DrawBoxColliders2D>()->OnDrawGizmos();
  ASSERT_EQ(DebugDraw::lines().size(), 4u);  // one rectangle
  Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (const auto& l : DebugDraw::lines())
    for (const Vector3& p : {l.from, l.to}) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
  // Offset 1 scaled by 2 moves the centre to x = 7; the size scales to 2 x 6.
  EXPECT_EQ(lo, Vector3(6, -3, 1));
  // Both bounds have z 1, the object's own depth, so the rectangle is flat.
  EXPECT_EQ(hi, Vector3(8, 3, 1));

  // Drops the rectangle's 4 lines so that the circle's 32 segments can be counted alone.
  DebugDraw::Clear();
  auto* circleObject = SceneObject::Create("circle", root->transform());
  circleObject->transform()->SetPosition({0, 2, 0});
  circleObject->transform()->SetLocalScale({1, 3, 1});
  circleObject->Add<engine::CircleShape2D>()->SetRadius(0.5f);
  circleObject->SetShown(false);  // inactive parts are drawn too
  root->Add<DrawCircleColliders>()->OnDrawGizmos();
  const auto& lines = DebugDraw::lines();
  ASSERT_EQ(lines.size(), 32u);
  // The radius takes the larger of the x and y scale: 0.5 x 3; the first point is to the left.
  EXPECT_EQ(lines.front().from, Vector3(-1.5f, 2, 0));
  EXPECT_EQ(lines.back().to, lines.front().from);  // closed
  // Measures each segment's start against the centre; together with the closing check this covers
  // the whole ring. The tolerance absorbs rounding in the computed points.
  for (const auto& l : lines) EXPECT_NEAR(Vector3::Distance(l.from, {0, 2, 0}), 1.5f, 1e-4f);
}

TEST_F(GizmosTest, OrthographicCameraRectangleAndTransformMarkers) {
  auto* root = SceneObject::Create("root");
  auto* camObject = SceneObject::Create("cam", root->transform());
  auto* cam = camObject->Add<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2;
  root->Add<DrawOrthographicCameras>()->OnDrawGizmos();
  ASSERT_EQ(DebugDraw::lines().size(), 4u);
  float top = -1e9f;
  for (const auto& l : DebugDraw::lines()) top = std::max(top, l.from.y);
  // orthographicSize is half the view height, so a size of 2 with the camera at y 0 puts the top
  // edge at 2.
  EXPECT_FLOAT_EQ(top, 2.0f);
  DebugDraw::Clear();

  cam->orthographic = false;
  // A second drawer is added, but only the one called here draws, so an empty list means that the
  // perspective camera was skipped.
  root->Add<DrawOrthographicCameras>()->OnDrawGizmos();
  EXPECT_TRUE(DebugDraw::lines().empty());
  auto* drawer = root->Add<DrawTransforms>()->SetColor(engine::Color::red())->SetRadius(0.5f);
  drawer->OnDrawGizmos();
  // One wire sphere for the camera object; none for the root itself.
  ASSERT_FALSE(DebugDraw::lines().empty());
  for (const auto& l : DebugDraw::lines()) EXPECT_EQ(l.color, engine::Color::red());
}

TEST_F(GizmosTest, CollisionReporterForwardsContactsWithItselfAsSender) {
  auto* ground = SceneObject::Create("ground");
  // The ground is 1 thick and centred on the origin, so its top is at y 0.5. It has no RigidBody;
  // only the ball falls.
  ground->Add<engine::BoxShape>()->SetSize({10, 1, 10});
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({0, 2, 0});
  ball->Add<engine::SphereShape>();
  ball->Add<engine::RigidBody>();
  auto* reporter = ball->Add<Zestkit::CollisionReporter>();
  int enters = 0;
  engine::Object* sender = nullptr;
  SceneObject* other = nullptr;
  reporter->CallOnEnter([&](engine::Object* s, const Zestkit::CollisionReporter::Args& a) {
    ++enters;
    sender = s;
    other = a.Value->sceneObject;
  });
  // A hundred steps of 0.02 s let the ball land and stay in contact. The count of one shows that
  // lasting contact does not raise the enter event again.
  engine::Runtime::RunFor(2.0f, 0.02f);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(sender, reporter);
  // The collision argument names the other party, not the object carrying the reporter.
  EXPECT_EQ(other, ground);
}
