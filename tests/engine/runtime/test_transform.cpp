/*
 * Checks world and local transform values against placements worked out by hand: composing through
 * a parent, changing parents, turning about world and own axes, and facing a point. The rotations
 * are quarter and half turns, so the expected directions lie along an axis, and vectors are
 * compared with a small tolerance for rounding.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

namespace {
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
  static void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }
};
}  // namespace

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  Transform* p = SceneObject::Create("p")->transform();
  Transform* c = SceneObject::Create("c", p)->transform();
  p->SetPosition({10, 0, 0});
  p->SetRotation(Quaternion::Euler(0, 90, 0));
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  // The local {0, 0, 1} is scaled to {0, 0, 2}, yawed to {2, 0, 0} and moved by the parent's {10,
  // 0, 0}.
  ExpectNear(c->position(), {12, 0, 0});  // forward of a yawed, scaled parent
  ExpectNear(c->worldScale(), {2, 2, 2});
  ExpectNear(c->forward(), Vector3::right());
  ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 1});
  ExpectNear(p->TransformDirection(Vector3::forward()), Vector3::right());

  c->SetPosition({10, 4, 0});
  // The point lies 4 above the parent, and the parent's scale of 2 halves that.
  ExpectNear(c->localPosition(), {0, 2, 0});
  c->SetRotation(Quaternion::identity());
  EXPECT_EQ(c->localRotation(), Quaternion::Euler(0, -90, 0));
  EXPECT_NEAR(c->eulerAngles().y, 0.0f, 1e-3f);
  EXPECT_NEAR(c->localEulerAngles().y, 270.0f, 1e-3f);  // in [0, 360)
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPlacement) {
  Transform* p = SceneObject::Create("p")->transform();
  p->SetPosition({5, 0, 0});
  p->SetRotation(Quaternion::Euler(0, 180, 0));
  Transform* a = SceneObject::Create("a")->transform();
  a->SetPosition({1, 1, 1});
  a->SetParent(p, true);
  ExpectNear(a->position(), {1, 1, 1});
  // The offset from the parent is {-4, 1, 1}, and undoing the half turn about y flips x and z.
  ExpectNear(a->localPosition(), {4, 1, -1});

  Transform* b = SceneObject::Create("b")->transform();
  b->SetPosition({1, 1, 1});
  b->SetParent(p, false);
  ExpectNear(b->localPosition(), {1, 1, 1});
  // Here the local value is kept: the half turn makes it {-1, 1, -1}, and adding {5, 0, 0} gives
  // {4, 1, -1}.
  ExpectNear(b->position(), {4, 1, -1});

  // A cycle is refused.
  p->SetParent(a, true);
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(p->childCount(), 2);
  a->SetParent(nullptr);
  ExpectNear(a->position(), {1, 1, 1});
  EXPECT_EQ(p->childCount(), 1);
}

TEST_F(TransformTest, RotateInWorldSpaceAndLookAt) {
  Transform* w = SceneObject::Create("w")->transform();
  w->SetRotation(Quaternion::Euler(0, 0, 90));
  w->Rotate({0, 90, 0}, Space::World);  // yaw about world up
  ExpectNear(w->forward(), Vector3::right());
  ExpectNear(w->up(), Vector3::forward());  // the rolled-over up turns with the yaw

  Transform* eye = SceneObject::Create("eye")->transform();
  eye->SetPosition({0, 0, -10});
  eye->LookAt(Vector3{10, 0, -10});
  ExpectNear(eye->forward(), Vector3::right());
  ExpectNear(eye->up(), Vector3::up());
  eye->Rotate(Vector3::up(), -90.0f, Space::World);
  ExpectNear(eye->forward(), Vector3::forward());
  eye->RotateAround(Vector3{0, 0, 0}, Vector3::up(), 90.0f);
  // The quarter turn about the origin moves the eye from {0, 0, -10} and turns its facing by the
  // same angle.
  ExpectNear(eye->position(), {-10, 0, 0});
  ExpectNear(eye->forward(), Vector3::right());
}

TEST_F(TransformTest, SelfRotationOfARolledObjectTurnsAboutItsOwnUp) {
  Transform* t = SceneObject::Create("t")->transform();
  t->SetRotation(Quaternion::Euler(0, 0, 90));
  ExpectNear(t->up(), Vector3::left());
  // The object's own up now points left, so this turn lifts forward to world up. About the world's
  // up, as in the test above, it would point right.
  t->Rotate({0, 90, 0}, Space::Self);
  ExpectNear(t->up(), Vector3::left());     // still rolled the same way
  ExpectNear(t->forward(), Vector3::up());  // the yaw turned forward about the rolled axis
}
