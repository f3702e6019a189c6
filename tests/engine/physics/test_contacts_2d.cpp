// 2D contacts: shape overlaps in the x-y plane and Enter/Stay/Exit delivery per pair.
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::BoxShape2D;
using engine::CircleShape2D;
using engine::Collider2D;
using engine::RigidBody2D;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Logs callbacks as text in the order they arrive, so a test can compare the whole sequence.
// Collision stays are not overridden and so leave no entry: a lasting solid contact shows as a
// single "collision enter". Collisions are stored as copies, because the reference passed in
// belongs to the caller.
class Recorder2D : public engine::Script {
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision2D> collisions;
  void OnTriggerEnter2D(Collider2D& o) override { events.push_back("trigger enter " + o.sceneObject()->name()); }
  void OnTriggerStay2D(Collider2D& o) override { events.push_back("trigger stay " + o.sceneObject()->name()); }
  void OnTriggerExit2D(Collider2D& o) override { events.push_back("trigger exit " + o.sceneObject()->name()); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    events.push_back("collision enter " + c.sceneObject->name());
    collisions.push_back(c);
  }
  void OnCollisionExit2D(const engine::Collision2D& c) override {
    events.push_back("collision exit " + c.sceneObject->name());
  }
};

// The shapes made here have no body. A test adds a RigidBody2D to the side that should take part
// in contacts, or puts the shape under an object that has one.
class Contacts2DTest : public physics_test::PhysicsTest {
 protected:
  static SceneObject* Box(const std::string& name, Vector3 pos, Vector2 size = {1, 1}) {
    auto* go = SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    go->Add<BoxShape2D>()->SetSize(size);
    return go;
  }
  static SceneObject* Circle(const std::string& name, Vector3 pos, float radius = 0.5f) {
    auto* go = SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    go->Add<CircleShape2D>()->SetRadius(radius);
    return go;
  }
};

TEST_F(Contacts2DTest, ShapesOverlapInTheXYPlane) {
  struct Case {
    const char* name;
    bool circleA, circleB;
    Vector3 b;
    // In degrees about z, the one axis that keeps a shape in the x-y plane.
    float zTurnB;
    bool overlap;
  };
  // Unit boxes reach 0.5 from their centre, or 0.707 along the diagonal. The box turned by 45
  // degrees at x = 1.15 has a corner at 0.443, inside A's face at 0.5. The circles at (0.7, 0.75)
  // are 1.026 apart, more than the two radii of 0.5, though their bounding squares overlap. The
  // circle at (0.9, 0.9) is 0.566 from A's corner, more than its radius, so here too a test of
  // bounds alone would give the wrong answer.
  const Case cases[] = {
      {"boxes apart in x", false, false, {1.1f, 0, 0}, 0, false},
      {"boxes overlapping", false, false, {0.9f, 0.9f, 0}, 0, true},
      {"boxes differ only in z", false, false, {0, 0, 50}, 0, true},
      {"turned box reaches in with a corner", false, false, {1.15f, 0, 0}, 45, true},
      {"turned box misses diagonally", false, false, {1.3f, 1.3f, 0}, 45, false},
      {"circles touching", true, true, {0.99f, 0, 0}, 0, true},
      {"circles apart", true, true, {0.7f, 0.75f, 0}, 0, false},
      {"circle beside a box face", false, true, {0.95f, 0, 0}, 0, true},
      {"circle off a box corner", false, true, {0.9f, 0.9f, 0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* a = c.circleA ? Circle("A", {}) : Box("A", {});
    SceneObject* b = c.circleB ? Circle("B", c.b) : Box("B", c.b);
    b->transform()->SetRotation(engine::Quaternion::Euler(0, 0, c.zTurnB));
    // Called straight after placing the shapes, with no step between, so the test has to work from
    // the current transforms.
    EXPECT_EQ(engine::Physics2D::Overlaps(*a->Get<Collider2D>(), *b->Get<Collider2D>()), c.overlap);
    // No step runs in this loop, so the pair is destroyed at once rather than left for a later
    // one.
    engine::Object::DestroyNow(a);
    engine::Object::DestroyNow(b);
  }
}

TEST_F(Contacts2DTest, ScaleAndOffsetMoveTheShape) {
  SceneObject* a = Box("A", {});
  SceneObject* b = Box("B", {3, 0, 0});
  EXPECT_FALSE(engine::Physics2D::Overlaps(*a->Get<Collider2D>(), *b->Get<Collider2D>()));
  // Scaled by 6, A reaches x = 3 and passes B's near face at 2.5.
  a->transform()->SetLocalScale({6, 1, 1});
  EXPECT_TRUE(engine::Physics2D::Overlaps(*a->Get<Collider2D>(), *b->Get<Collider2D>()));
  // Back to unit scale first, so that the offset alone accounts for the next overlap: A then
  // covers x = 2 to 3 and B 2.5 to 3.5. The point at 2.9 lies in both.
  a->transform()->SetLocalScale({1, 1, 1});
  a->Get<Collider2D>()->SetOffset({2.5f, 0});
  EXPECT_TRUE(engine::Physics2D::Overlaps(*a->Get<Collider2D>(), *b->Get<Collider2D>()));
  EXPECT_EQ(engine::Physics2D::OverlapPointAll({2.9f, 0.2f}).size(), 2u);
}

TEST_F(Contacts2DTest, MovingBodyEntersStaysAndExitsATrigger) {
  SceneObject* zone = Box("Zone", {2, 0, 0});
  zone->Get<Collider2D>()->SetIsTrigger(true);
  auto* zoneRec = zone->Add<Recorder2D>();
  SceneObject* mover = Circle("Mover", {0, 0, 0}, 0.25f);
  auto* rb = mover->Add<RigidBody2D>();
  auto* moverRec = mover->Add<Recorder2D>();
  rb->SetVelocity({50, 0});  // one metre per step
  // The mover touches the zone while its centre is between x = 1.25 and 2.75. Its steps take it to
  // 1, 2, 3 and on, so it is inside for one step only: an enter, then an exit, and no stay between
  // them.
  Run(0.1f);
  EXPECT_EQ(moverRec->events, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
  EXPECT_EQ(zoneRec->events, (std::vector<std::string>{"trigger enter Mover", "trigger exit Mover"}));

  // Stopped first, or the old velocity would carry the mover out of the zone again after the move.
  rb->SetVelocity({});
  rb->MovePosition({2, 0});
  // Two steps: the first sends the enter and the second the stay, so a stay does not come in the
  // same step as its enter.
  Run(0.04f);
  EXPECT_EQ(moverRec->events.size(), 4u);
  EXPECT_EQ(moverRec->events[2], "trigger enter Zone");
  EXPECT_EQ(moverRec->events[3], "trigger stay Zone");
}

TEST_F(Contacts2DTest, SolidContactsReportCollisionsWithTheOtherSide) {
  SceneObject* wall = Box("Wall", {1, 0, 0});
  auto* wallRec = wall->Add<Recorder2D>();
  // With a radius of 0.6 the ball already reaches 0.1 into the wall's face at x = 0.5, so the
  // contact begins on the first step.
  SceneObject* ball = Circle("Ball", {0, 0, 0}, 0.6f);
  ball->Add<RigidBody2D>()->SetVelocity({3, 0});
  Run(0.04f);
  ASSERT_EQ(wallRec->events, (std::vector<std::string>{"collision enter Ball"}));
  const engine::Collision2D& c = wallRec->collisions[0];
  // From the wall's side, collider and rigidBody are the ball's and otherCollider is the wall's
  // own.
  EXPECT_EQ(c.collider, ball->Get<Collider2D>());
  EXPECT_EQ(c.otherCollider, wall->Get<Collider2D>());
  EXPECT_EQ(c.rigidBody, ball->Get<RigidBody2D>());
  // The velocity of the other side relative to the receiver: the ball's 3 m/s less the wall's
  // zero. With the sides swapped it would be negative.
  EXPECT_EQ(c.relativeVelocity, Vector2(3, 0));
  // Disabling the collider must end the contact with an exit on the next step, not drop it
  // silently.
  ball->Get<Collider2D>()->SetEnabled(false);
  Run(0.02f);
  EXPECT_EQ(wallRec->events.back(), "collision exit Ball");
}

// Two pairs overlap by half a metre and neither may make a contact: A and B have no body, and
// Part1 and Part2 hang under the same one. The count at the end also covers the objects that carry
// no recorder.
TEST_F(Contacts2DTest, StaticCollidersAndOneBodysOwnCollidersNeverMeet) {
  auto* a = Box("A", {})->Add<Recorder2D>();
  Box("B", {0.5f, 0, 0});
  auto* body = SceneObject::Create("Body");
  body->Add<RigidBody2D>();
  auto* part1 = Box("Part1", {5, 0, 0});
  auto* part2 = Box("Part2", {5.5f, 0, 0});
  part1->transform()->SetParent(body->transform());
  part2->transform()->SetParent(body->transform());
  auto* bodyRec = body->Add<Recorder2D>();
  Run(0.06f);
  EXPECT_TRUE(a->events.empty());
  EXPECT_TRUE(bodyRec->events.empty());
  EXPECT_EQ(engine::Physics2D::contactCount(), 0);
}

// The collider's own object and the object that holds its body each get the enter, and get it
// once.
TEST_F(Contacts2DTest, ContactsOfAChildColliderReachItsBodysObject) {
  auto* body = SceneObject::Create("Body");
  body->Add<RigidBody2D>();
  auto* bodyRec = body->Add<Recorder2D>();
  auto* part = Box("Part", {0, 0, 0});
  part->transform()->SetParent(body->transform());
  auto* partRec = part->Add<Recorder2D>();
  Box("Wall", {0.5f, 0, 0});
  Run(0.02f);
  EXPECT_EQ(partRec->events, (std::vector<std::string>{"collision enter Wall"}));
  EXPECT_EQ(bodyRec->events, (std::vector<std::string>{"collision enter Wall"}));
}

TEST_F(Contacts2DTest, ResetForgetsEveryContact) {
  Box("Wall", {0.5f, 0, 0});
  Box("Ball", {})->Add<RigidBody2D>();
  Run(0.02f);
  // A contact is counted per pair, not once for each side.
  EXPECT_EQ(engine::Physics2D::contactCount(), 1);
  engine::Runtime::Reset();
  EXPECT_EQ(engine::Physics2D::contactCount(), 0);
}

}  // namespace
