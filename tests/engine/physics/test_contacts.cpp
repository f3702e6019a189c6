/*
 * Builds small 3D scenes, advances the simulation with Run and checks how many enter, stay and
 * exit callbacks the ContactRecorder scripts counted on the two sides of a contact. Recorders are
 * added before the first Run, so the first enter is not missed. Bodies are either sent through a
 * trigger volume at a known speed or placed on or above the ground, and the run times have to
 * match that motion. Later tests disturb a contact that already exists, by teleporting, removing
 * or ignoring one side or letting it sleep, and check whether its exit comes.
 */
#include "engine/runtime/layer_set.h"
#include "physics_fixture.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsTest;

namespace {

// The volume carries no body, so the ball brings the rigid body that a trigger contact needs. The
// volume spans -1 to 1 on each axis and the ball starts clear of it, with its front at x = -3.75.
class Contacts : public PhysicsTest {
 protected:
  // A 2 m trigger cube at the origin.
  static SceneObject* Volume() {
    auto* go = SceneObject::Create("Volume");
    auto* box = go->Add<BoxShape>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    return go;
  }
  // A weightless ball at x = -4 moving along +x at `speed`.
  static RigidBody* Ball(float speed, const std::string& name = "Ball") {
    auto* go = SceneObject::Create(name);
    go->transform()->SetPosition({-4, 0, 0});
    go->Add<SphereShape>()->SetRadius(0.25f);
    auto* rb = go->Add<RigidBody>();
    // Without gravity the ball stays on the x axis, so its centre is at -4 + speed * t and the
    // contact times can be worked out.
    rb->SetUseGravity(false);
    rb->SetVelocity({speed, 0, 0});
    return rb;
  }
};

TEST_F(Contacts, BodyPassingThroughATriggerEntersStaysAndExitsOnce) {
  auto* volume = Volume()->Add<ContactRecorder>();
  RigidBody* ball = Ball(5.0f);
  auto* ballRec = ball->sceneObject()->Add<ContactRecorder>();
  Run(2.0f);  // travels 10 m: through the 2.5 m of overlap in about 25 steps
  for (ContactRecorder* r : {volume, ballRec}) {
    EXPECT_EQ(r->triggerEnter, 1);
    EXPECT_EQ(r->triggerExit, 1);
    // The shapes overlap while the ball's centre is between x = -1.25 and 1.25. At 0.1 m per step
    // that is 25 steps; the margin of 2 takes up the enter and exit steps and rounding at both
    // faces.
    EXPECT_NEAR(r->triggerStay, 25, 2);
    EXPECT_EQ(r->collisionEnter, 0);
  }
  EXPECT_EQ(volume->triggerOthers, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballRec->triggerOthers, std::vector<std::string>{"Volume"});
}

// The collider sits on Sensor and the body on its parent Car, and both must hear of the enter.
// After one second the sensor's centre is at x = 1, still within the reach of 1.25, so the run
// ends mid-contact.
TEST_F(Contacts, CallbacksReachTheBodysObjectWhenTheColliderIsAChild) {
  Volume();
  auto* car = SceneObject::Create("Car");
  car->transform()->SetPosition({-4, 0, 0});
  auto* rb = car->Add<RigidBody>();
  rb->SetUseGravity(false);
  auto* carRec = car->Add<ContactRecorder>();
  auto* sensor = SceneObject::Create("Sensor", car->transform());
  auto* sensorRec = sensor->Add<ContactRecorder>();
  sensor->Add<SphereShape>()->SetRadius(0.25f);
  rb->SetVelocity({5, 0, 0});
  Run(1.0f);
  EXPECT_EQ(sensorRec->triggerEnter, 1);
  EXPECT_EQ(carRec->triggerEnter, 1);
}

// Both boxes are centred on the origin and overlap from the start, so the missing body is what
// keeps the callbacks away.
TEST_F(Contacts, ATriggerNeedsARigidBody) {
  auto* volume = Volume()->Add<ContactRecorder>();
  auto* wall = SceneObject::Create("Wall");
  wall->Add<BoxShape>();
  auto* wallRec = wall->Add<ContactRecorder>();
  Run(0.2f);
  EXPECT_EQ(volume->triggerEnter, 0);
  EXPECT_EQ(wallRec->triggerEnter, 0);
}

TEST_F(Contacts, ALandingBoxCollidesWithTheGroundOnBothObjects) {
  auto* groundRec = Ground()->Add<ContactRecorder>();
  // The underside falls 1 m: sqrt(2 * 9.81 * 1) is about 4.4 m/s, reached after some 0.45 s. That
  // leaves about a second of the run for stay callbacks.
  RigidBody* box = Box({0, 1.5f, 0});
  auto* boxRec = box->sceneObject()->Add<ContactRecorder>();
  Run(1.5f);
  // These two must be ASSERTs: enters[0] is read below and would be out of range if no collision
  // had been recorded.
  ASSERT_EQ(boxRec->collisionEnter, 1);
  ASSERT_EQ(groundRec->collisionEnter, 1);
  const Collision& seenByBox = boxRec->enters[0];
  EXPECT_EQ(seenByBox.sceneObject->name(), "Ground");
  // The collision names the other side's body, and the ground has none, hence null.
  EXPECT_EQ(seenByBox.rigidBody, nullptr);
  ASSERT_GT(seenByBox.contactCount(), 0);
  EXPECT_GT(seenByBox.GetContact(0).normal.y, 0.9f);        // pushes the box up
  EXPECT_GT(seenByBox.relativeVelocity.magnitude(), 3.0f);  // hit at about 4.4 m/s
  const Collision& seenByGround = groundRec->enters[0];
  EXPECT_EQ(seenByGround.rigidBody, box);
  // One contact, two views: each side gets the normal that points towards itself, so the ground's
  // is the box's turned round.
  EXPECT_LT(seenByGround.GetContact(0).normal.y, -0.9f);
  EXPECT_GT(boxRec->collisionStay, 10);

  // In the 0.1 s that follow the box falls only about 5 cm from y = 5, so the old contact ends and
  // no new one can begin.
  box->transform()->SetPosition({0, 5, 0});
  Run(0.1f);
  EXPECT_EQ(boxRec->collisionExit, 1);
  EXPECT_EQ(groundRec->collisionExit, 1);
}

TEST_F(Contacts, KinematicBodiesDoNotCollideWithStaticColliders) {
  auto* groundRec = Ground()->Add<ContactRecorder>();
  // The box is 0.1 m deep in the ground from the start, so a pair that was allowed to collide
  // would report it at once.
  RigidBody* box = Box({0, 0.4f, 0});
  box->SetIsKinematic(true);
  Run(0.2f);
  EXPECT_EQ(groundRec->collisionEnter, 0);
}

struct Removal {
  const char* name;
  bool removeBall;  // else the volume goes
  bool destroy;     // else deactivate
};

TEST_F(Contacts, RemovingAnObjectMidContactSendsTheExitToTheOneThatStays) {
  const Removal cases[] = {{"destroy ball", true, true},
                           {"deactivate ball", true, false},
                           {"destroy volume", false, true},
                           {"deactivate volume", false, false}};
  for (const Removal& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the objects of the previous case, so the counts below start from zero and no pointer
    // from an earlier pass is used again.
    Runtime::Reset();
    auto* volume = Volume();
    auto* volumeRec = volume->Add<ContactRecorder>();
    RigidBody* ball = Ball(0.0f);
    ball->transform()->SetPosition({0, 0, 0});
    auto* ballRec = ball->sceneObject()->Add<ContactRecorder>();
    Run(0.1f);
    ASSERT_EQ(volumeRec->triggerEnter, 1);
    // One side goes and the recorder on the other side is read. The removed object's own recorder
    // is left alone, since it may have been destroyed with it.
    SceneObject* gone = c.removeBall ? ball->sceneObject() : volume;
    ContactRecorder* stays = c.removeBall ? volumeRec : ballRec;
    if (c.destroy)
      Object::Destroy(gone);
    else
      gone->SetShown(false);
    Run(0.1f);
    EXPECT_EQ(stays->triggerExit, 1);
    if (!c.destroy) {
      // Only a deactivated object can return. It is still in the middle of the other one, so
      // showing it again must count as a second enter.
      gone->SetShown(true);
      Run(0.1f);
      EXPECT_EQ(stays->triggerEnter, 2);  // comes back in
    }
  }
}

TEST_F(Contacts, IgnoredLayersPassThroughEachOther) {
  LayerSet::SetLayerName(8, "Floor");
  LayerSet::SetLayerName(9, "Ghost");
  Ground()->SetLayer(8);
  RigidBody* ghost = Box({0, 1, 0}, "Ghost");
  ghost->sceneObject()->SetLayer(9);
  // The control: it stays off layer 9, so it must land on the same ground that the ghost falls
  // through.
  RigidBody* solid = Box({3, 1, 0}, "Solid");
  Physics::IgnoreLayerCollision(8, 9);
  // Set as (8, 9) and read as (9, 8): the order of the layers must not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Run(1.0f);
  // Free fall for 1 s covers about 4.9 m, from y = 1 to about -3.9, so -1 is passed with room to
  // spare.
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.03f);

  Physics::IgnoreLayerCollision(8, 9, false);  // the matrix is reset with the runtime too
  Runtime::Reset();
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

TEST_F(Contacts, DestroyingARestingBoxEndsItsCollision) {
  auto* groundRec = Ground()->Add<ContactRecorder>();
  // Drops 0.1 m, which takes about 0.14 s, so the contact exists well before the run ends.
  RigidBody* box = Box({0, 0.6f, 0});
  Run(0.5f);
  ASSERT_EQ(groundRec->collisionEnter, 1);
  Object::Destroy(box->sceneObject());
  Run(0.1f);
  EXPECT_EQ(groundRec->collisionExit, 1);
}

TEST_F(Contacts, SleepingBodiesSendNoStayCallbacks) {
  auto* groundRec = Ground()->Add<ContactRecorder>();
  RigidBody* box = Box({0, 0.5f, 0});
  Run(4.0f);
  ASSERT_TRUE(box->IsSleeping());
  // Taken while the box sleeps, so any later rise means that a stay was sent for a resting pair.
  int stays = groundRec->collisionStay;
  Run(1.0f);
  EXPECT_EQ(groundRec->collisionStay, stays);
  EXPECT_EQ(groundRec->collisionExit, 0);        // still touching
  box->AddForce({0, 0, 1}, ForceKind::Impulse);  // wakes it
  Run(0.1f);
  EXPECT_GT(groundRec->collisionStay, stays);
  EXPECT_GT(groundRec->lastStayPoints, 0u);  // the points of a pair that rested are gathered again
}

// A resting contact between sleeping bodies holds while other objects come and go, and ends,
// with its exit, when the pair stops being allowed.
TEST_F(Contacts, ASleepingContactEndsOnlyWhenItEnds) {
  SceneObject* ground = Ground();
  auto* groundRec = ground->Add<ContactRecorder>();
  RigidBody* box = Box({0, 0.5f, 0});
  Run(4.0f);
  ASSERT_TRUE(box->IsSleeping());
  ASSERT_EQ(groundRec->collisionEnter, 1);
  auto* post = SceneObject::Create("Post");
  // Far from the box, so adding and removing it changes the set of colliders without touching the
  // resting pair.
  post->transform()->SetPosition({15, 0.5f, 15});
  post->Add<BoxShape>();
  Run(0.2f);
  Object::Destroy(post);
  Run(0.2f);
  EXPECT_EQ(groundRec->collisionEnter, 1);
  EXPECT_EQ(groundRec->collisionExit, 0);
  EXPECT_TRUE(box->IsSleeping());
  Physics::IgnoreCollision(box->Get<BoxShape>(), ground->Get<BoxShape>());
  Run(0.2f);
  EXPECT_EQ(groundRec->collisionExit, 1);
}

TEST_F(Contacts, IgnoredColliderPairsPassThrough) {
  SceneObject* ground = Ground();
  RigidBody* ghost = Box({0, 1, 0}, "Ghost");
  Physics::IgnoreCollision(ghost->Get<BoxShape>(), ground->Get<BoxShape>());
  Run(1.0f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
}

}  // namespace
