/*
 * Runs rigid bodies through the whole runtime and checks where they end up: resting heights,
 * friction, drag, kinematic motion, joints, interpolation and forces. Tests build a small scene
 * with the fixture's helpers, advance it in fixed steps of 0.02 s, then read transforms,
 * velocities or ray hits. Expected values come from simple mechanics, with tolerances for contact
 * softness and step size. Tests that loop over cases reset the runtime for each one, so nothing
 * from an earlier scene can touch the next.
 */
#include <functional>

#include "engine/core/log.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/six_axis_joint.h"
#include "physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class Bodies : public PhysicsTest {};

struct RestCase {
  const char* name;
  std::function<void(SceneObject*)> addShape;
  // Half the shape's height for centred shapes. The offset box has its centre 1 m above the origin
  // and its bottom 0.5 m above it, so the origin rests at -0.5, below the ground.
  float restHeight;  // of the object's origin above the ground, metres
};

TEST_F(Bodies, DroppedShapesComeToRestAtTheirHeight) {
  const RestCase cases[] = {
      {"unit box", [](SceneObject* go) { go->Add<BoxShape>(); }, 0.5f},
      {"flat box",
       [](SceneObject* go) {
         go->Add<BoxShape>()->SetSize({2, 0.4f, 2});
       },
       0.2f},
      {"scaled box",
       [](SceneObject* go) {
         go->transform()->SetLocalScale({1, 3, 1});
         go->Add<BoxShape>();
       },
       1.5f},
      {"offset box",
       [](SceneObject* go) {
         go->Add<BoxShape>()->SetCenter({0, 1, 0});
       },
       -0.5f},
      {"sphere", [](SceneObject* go) { go->Add<SphereShape>()->SetRadius(0.5f); }, 0.5f},
      {"lying capsule",
       [](SceneObject* go) {
         auto* c = go->Add<CapsuleShape>();
         // Direction 0 lays the capsule along x, so it rests on its side at the height of its
         // radius.
         c->SetDirection(0);
         c->SetRadius(0.3f);
       },
       0.3f},
  };
  for (const RestCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    Runtime::Reset();
    Ground();
    auto* go = SceneObject::Create(rc.name);
    go->transform()->SetPosition({0, 3, 0});
    rc.addShape(go);
    auto* rb = go->Add<RigidBody>();
    // Four seconds are 200 steps, enough to fall from 3 m and settle before the speed is checked.
    Run(4.0f);
    EXPECT_NEAR(go->transform()->position().y, rc.restHeight, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  }
}

// The ground has friction 0.05 and both boxes 0.8, so only the combine mode differs: Maximum
// yields 0.8 and Minimum 0.05. The boxes slide in lanes 6 m apart and do not meet.
TEST_F(Bodies, FrictionCombineMaximumStopsASlidingBoxSoonerThanMinimum) {
  auto ground = Ground();
  ground->Get<BoxShape>()->material().dynamicFriction = 0.05f;
  auto slide = [&](SurfaceMaterialCombine mode, float x) {
    RigidBody* rb = Box({x, 0.5f, -15});
    SurfaceMaterial& m = rb->Get<BoxShape>()->material();
    m.dynamicFriction = 0.8f;
    m.frictionCombine = mode;
    rb->SetVelocity({0, 0, 8});
    return rb;
  };
  RigidBody* grippy = slide(SurfaceMaterialCombine::Maximum, -3);
  RigidBody* slippy = slide(SurfaceMaterialCombine::Minimum, 3);
  Run(2.5f);
  float dGrippy = grippy->transform()->position().z + 15;
  float dSlippy = slippy->transform()->position().z + 15;
  // mu 0.8 stops from 8 m/s in about 4 m; mu 0.05 barely slows the box.
  EXPECT_NEAR(dGrippy, 8.0f * 8.0f / (2 * 0.8f * 9.81f), 1.0f);
  // At 0.05 the box loses about 0.5 m/s each second and covers some 18 m in 2.5 s, against about 4
  // m for the other. From z = -15 that still ends on the slab, whose edge is at z = 20.
  EXPECT_GT(dSlippy, 2.5f * dGrippy);
}

TEST_F(Bodies, ChangingAMaterialMidSlideTakesEffect) {
  auto ground = Ground();
  ground->Get<BoxShape>()->material().dynamicFriction = 0.0f;
  RigidBody* rb = Box({0, 0.5f, -15});
  // Held by reference across steps: the later edits go straight into the collider's material, with
  // no setter call to announce them, and must still reach the contacts.
  SurfaceMaterial& m = rb->Get<BoxShape>()->material();
  m.dynamicFriction = 0.0f;
  rb->SetVelocity({0, 0, 6});
  Run(0.5f);
  EXPECT_NEAR(rb->velocity().z, 6.0f, 0.1f);  // ice
  m.dynamicFriction = 1.0f;
  m.frictionCombine = SurfaceMaterialCombine::Maximum;
  Run(1.0f);
  EXPECT_LT(rb->velocity().magnitude(), 0.2f);  // 1 g of friction stops it well within a second
}

TEST(SurfaceMaterial, CombineTakesTheStrongerMode) {
  using M = SurfaceMaterialCombine;
  struct Case {
    M a, b;
    float expected;
  };
  // Together the rows fix the order Average, Minimum, Multiply, Maximum, from weakest to
  // strongest, whichever side asks. For example, Multiply against Minimum gives 0.2 * 0.8 = 0.16.
  const Case cases[] = {{M::Average, M::Average, 0.5f},
                        {M::Minimum, M::Average, 0.2f},
                        {M::Multiply, M::Minimum, 0.16f},
                        {M::Average, M::Maximum, 0.8f},
                        {M::Maximum, M::Multiply, 0.8f}};
  for (const Case& c : cases) EXPECT_NEAR(SurfaceMaterial::Combine(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f);
}

TEST_F(Bodies, DragSlowsAFreeBodyByDragTimesVelocity) {
  Physics::SetGravity({0, 0, 0});
  RigidBody* rb = Box({0, 10, 0});
  rb->SetDrag(3.0f);
  rb->SetVelocity({10, 0, 0});
  Run(0.5f);
  // Each step multiplies the velocity by 1 - 3 * 0.02 = 0.94, and 25 steps leave about 2.13 m/s.
  // Continuous decay would leave about 2.23, outside the tolerance, so this pins the per-step
  // formula.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f - 3.0f * physics_test::kStep, 25.0f), 0.05f);
}

TEST_F(Bodies, MovingATransformMovesItsBody) {
  Ground();
  RigidBody* rb = Box({0, 0.5f, 0});
  Run(0.5f);
  rb->transform()->SetPosition({5, 0.5f, 5});
  Run(0.2f);
  EXPECT_NEAR(rb->transform()->position().x, 5.0f, 1e-3f);
  // The body's own position is read as well as the transform's, so a move that stayed on the
  // transform alone would fail.
  EXPECT_NEAR(rb->position().z, 5.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushesOthers) {
  // A kinematic body that has stood still for a while sleeps in the world; moving it wakes it.
  for (float standSeconds : {0.2f, 2.0f}) {
    SCOPED_TRACE(standSeconds);
    Runtime::Reset();
    Ground();
    RigidBody* pusher = Box({-3, 0.5f, 0}, "Pusher", 1);
    pusher->SetIsKinematic(true);
    pusher->transform()->SetLocalScale({1, 1, 3});
    RigidBody* box = Box({0, 0.5f, 0});
    Run(standSeconds);
    // A hundred moves of 0.04 m take the pusher from x = -3 to x = 1, at 2 m/s. Its front face
    // ends at 1.5, so a box pushed ahead has its centre near 2 or beyond; 1.7 leaves some slack.
    for (int i = 0; i < 100; ++i) {
      pusher->transform()->SetPosition(pusher->transform()->position() + Vector3{0.04f, 0, 0});
      Runtime::Step(physics_test::kStep);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);  // gravity does not move it
    EXPECT_GT(box->transform()->position().x, 1.7f);              // shoved ahead of the pusher
    RayHit hit;
    // The ray comes down at the pusher's new place, which shows that its collider moved along with
    // the transform.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Pusher");
  }
}

TEST_F(Bodies, MakingABodyNonKinematicLetsItFall) {
  Ground();
  RigidBody* rb = Box({0, 3, 0});
  rb->SetIsKinematic(true);
  Run(1.0f);
  EXPECT_NEAR(rb->transform()->position().y, 3.0f, 1e-4f);
  rb->SetIsKinematic(false);
  // The fall of 2.5 m takes about 0.7 s; the rest of the time lets the box settle.
  Run(2.0f);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(Bodies, CollidersOnChildrenMoveWithTheBody) {
  Ground();
  auto* root = SceneObject::Create("Cart");
  root->transform()->SetPosition({0, 2, 0});
  auto* rb = root->Add<RigidBody>();
  // The spheres are added after the body, on child objects, so the body must pick up colliders
  // that appear below it later.
  for (float x : {-1.0f, 1.0f}) {
    auto* wheel = SceneObject::Create("Foot", root->transform());
    wheel->transform()->SetLocalPosition({x, -0.5f, 0});
    wheel->Add<SphereShape>()->SetRadius(0.25f);
  }
  Run(3.0f);
  // Rests on the two spheres: their centres 0.25 above the ground, the root 0.5 above them.
  EXPECT_NEAR(root->transform()->position().y, 0.75f, 0.03f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  // Measured in the body's own space: two equal spheres at y = -0.5 balance there, although the
  // root itself stands at 0.75.
  EXPECT_NEAR(rb->centerOfMass().y, -0.5f, 1e-4f);
}

TEST_F(Bodies, LockedJointHoldsABodyAtItsAnchor) {
  RigidBody* top = Box({0, 10, 0}, "Top");
  top->SetIsKinematic(true);
  RigidBody* link = Box({0, 8.5f, 0}, "Link");
  auto* j = link->sceneObject()->Add<SixAxisJoint>();
  j->xMotion = j->yMotion = j->zMotion = AxisMotion::Locked;
  j->SetAnchor({0, 1.5f, 0});  // at the top body's centre
  j->SetConnectedBody(top);
  // The sideways push makes the link a pendulum. At 3 m/s it can rise only about 0.46 m, so it
  // swings below the anchor while its distance from the top body stays 1.5 m.
  link->SetVelocity({3, 0, 0});
  Run(3.0f);
  Vector3 offset = link->transform()->position() - top->transform()->position();
  EXPECT_NEAR(offset.magnitude(), 1.5f, 0.05f);  // swings but does not fall away
  EXPECT_FALSE(j->isBroken());
}

TEST_F(Bodies, NonConvexMeshOnAMovingBodyFallsBackToItsHull) {
  Ground();
  auto mesh = std::make_shared<CollisionMesh>();
  // The bits of i choose the signs of x, y and z, which gives the eight corners of a unit cube; i
  // = 5 is {0.5, -0.5, 0.5}.
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  mesh->triangles = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 9, 1};  // part of a cube; the last triangle is broken
  auto* go = SceneObject::Create("Crate");
  go->transform()->SetPosition({0, 2, 0});
  // Must exist before the shape and body are added, so that the message about the fallback is
  // caught whenever it is logged.
  LogCapture log;
  go->Add<MeshShape>()->SetSharedMesh(mesh);
  go->Add<RigidBody>();
  Run(3.0f);
  EXPECT_TRUE(log.ContainsFragment("convex hull"));
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.06f);  // the hull of all eight corners
}

// Frames of 1/60 s are shorter than steps of 0.02 s, so about one frame in six has no step.
// Without smoothing the transform stands still in that frame and moves 0.06 m in the others; the
// smoothing modes must spread the motion evenly.
TEST_F(Bodies, InterpolationSmoothsTheTransformBetweenSteps) {
  struct Case {
    RigidBodyInterpolation mode;
    float maxJump;  // largest move of the transform in one 1/60 s frame, metres
  };
  // At 3 m/s a step moves 0.06 m and a frame should move 0.05 m.
  const Case cases[] = {{RigidBodyInterpolation::None, 0.065f},
                        {RigidBodyInterpolation::Interpolate, 0.052f},
                        {RigidBodyInterpolation::Extrapolate, 0.052f}};
  for (const Case& c : cases) {
    Runtime::Reset();
    Physics::SetGravity({0, 0, 0});
    RigidBody* rb = Box({0, 0, 0});
    rb->SetInterpolation(c.mode);
    rb->SetVelocity({3, 0, 0});
    // Ten frames pass unmeasured, so the start of the motion does not count towards the largest
    // and smallest moves.
    for (int i = 0; i < 10; ++i) Runtime::Step(1 / 60.0f);
    float last = rb->transform()->position().x, worst = 0, least = 1;
    for (int i = 0; i < 60; ++i) {
      Runtime::Step(1 / 60.0f);
      float x = rb->transform()->position().x;
      worst = std::max(worst, x - last);
      least = std::min(least, x - last);
      last = x;
    }
    EXPECT_LE(worst, c.maxJump) << static_cast<int>(c.mode);
    if (c.mode != RigidBodyInterpolation::None) {
      EXPECT_GT(least, 0.02f);  // never stands still
    }
    // Seventy frames at 3 m/s make 3.5 m. The tolerance is just over one step's travel, since the
    // body may lag or lead the frame time by part of a step.
    EXPECT_NEAR(rb->position().x, 70 / 60.0f * 3.0f, 0.07f);  // the simulation itself is unchanged
  }
}

TEST_F(Bodies, AuthoringModeQueriesCollidersWithoutSimulating) {
  // True selects authoring mode: frames still run but gravity moves nothing, while ray casts must
  // still find the colliders.
  Runtime::Reset(true);
  Ground();
  RigidBody* rb = Box({0, 3, 0});
  Run(1.0f);
  EXPECT_NEAR(rb->transform()->position().y, 3.0f, 1e-5f);
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->sceneObject(), rb->sceneObject());
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST_F(Bodies, RemovingTheBodyLeavesAStaticCollider) {
  Ground();
  RigidBody* rb = Box({0, 3, 0});
  SceneObject* go = rb->sceneObject();
  Run(0.3f);
  Object::Destroy(rb);  // at the end of this frame, after its step
  Runtime::Step(physics_test::kStep);
  // Read after the step that removed the body, because that step still moved it. The box is in
  // mid-air here, so staying at this height proves that it no longer falls.
  float y = go->transform()->position().y;
  Run(1.0f);
  EXPECT_EQ(go->Get<RigidBody>(), nullptr);
  EXPECT_NEAR(go->transform()->position().y, y, 1e-5f);
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->sceneObject(), go);
  // A box dropped on it now lands on it.
  RigidBody* second = Box({0, y + 3, 0}, "Second");
  Run(2.0f);
  // Two half-heights of 0.5 m separate the centres of the resting boxes.
  EXPECT_NEAR(second->transform()->position().y, y + 1.0f, 0.03f);
}

TEST_F(Bodies, AJointBreaksAboveItsBreakForce) {
  RigidBody* top = Box({0, 10, 0}, "Top");
  top->SetIsKinematic(true);
  RigidBody* heavy = Box({0, 8.5f, 0}, "Heavy", 100.0f);
  auto* j = heavy->sceneObject()->Add<SixAxisJoint>();
  j->xMotion = j->yMotion = j->zMotion = AxisMotion::Locked;
  j->SetAnchor({0, 1.5f, 0});
  j->breakForce = 200.0f;  // newtons, well below the 981 N the body weighs
  j->SetConnectedBody(top);
  Run(1.0f);
  // Asks the object rather than using j, because a broken joint is removed from its object.
  EXPECT_EQ(heavy->sceneObject()->Get<SixAxisJoint>(), nullptr);
  // Released early, the body falls nearly 5 m from 8.5 m within the second; a joint that held
  // would keep it there.
  EXPECT_LT(heavy->transform()->position().y, 6.0f);
}

TEST_F(Bodies, ForceKindsScaleByMassAsDocumented) {
  Physics::SetGravity({0, 0, 0});
  struct Case {
    ForceKind mode;
    float expectedSpeed;
  };
  // 10 units on a 2 kg body for one 0.02 s step.
  const Case cases[] = {{ForceKind::Force, 10 / 2.0f * 0.02f},
                        {ForceKind::Acceleration, 10 * 0.02f},
                        {ForceKind::Impulse, 10 / 2.0f},
                        {ForceKind::VelocityChange, 10}};
  for (const Case& c : cases) {
    Runtime::Reset();
    Physics::SetGravity({0, 0, 0});
    RigidBody* rb = Box({0, 0, 0}, "Box", 2.0f);
    Run(0.02f);
    rb->AddForce({10, 0, 0}, c.mode);
    // Exactly one step, so the force acts for 0.02 s; a second step would let a force that was not
    // cleared show up twice.
    Run(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
  }
}

}  // namespace
