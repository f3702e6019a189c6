// Contact reporters and the physics helpers: the rigid-body governor and its parent, the grip
// governor, and the physics prop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/components/collider_trigger_reporter_2d.h"
#include "game/components/collider_trigger_reporter_3d.h"
#include "game/components/physics_mat_interface.h"
#include "game/components/physics_object.h"
#include "game/components/play_state.h"
#include "game/components/rb_interface.h"
#include "tests/game/components/components_fixture.h"

using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Length of one frame in seconds, on which the expected numbers below rest: a drag of 5 takes 5 ×
// 0.02 = 10% off a velocity per frame, and a force of 30 N adds 30 × 0.02 = 0.6 m/s to 1 kg.
constexpr float kStep = 0.02f;

// Builds free bodies and advances the runtime by whole frames. The governor and the grip component
// spend their first frame starting, so a test of their effect needs two frames, or one spare frame
// before the one it checks.
class PhysicsHelpersTest : public ComponentsTest {
 protected:
  void TearDown() override {
    // The flag is static and outlives a test. Left at true it would make a later test begin with
    // the screen held, while BeforeAnyTouchPropsGrip counts on false.
    PlayState::screenHeld = false;
    ComponentsTest::TearDown();
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step(kStep);
  }
  // A free box in empty space, no engine gravity, so only the governor changes its velocity.
  static RigidBody* FreeBody(const std::string& name = "Body", const Vector3& position = {}) {
    auto* go = SceneObject::Create(name);
    go->transform()->SetPosition(position);
    go->Add<engine::BoxShape>();
    auto* rb = go->Add<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    return rb;
  }
};

// --- RBInterface ---

TEST_F(PhysicsHelpersTest, GovernorShapesTheVelocityEachStep) {
  // A row holds a governor setup, the velocity before one governed frame and the velocity expected
  // after it.
  struct Case {
    const char* name;
    std::function<void(RBInterface&)> tune;
    Vector3 start;
    Vector3 expected;
  };
  // Switches off the default pull, horizontal drag and forward-speed floor, so that the one limit
  // or drag a row sets afterwards is the only thing that changes the velocity.
  auto free = [](RBInterface& g) {
    g.GravAdd = 0;
    g.HorizontalDrag = 0;
    g.MinForwardSpeed = -1000;
    g.MaxForwardSpeed = 1000;
  };
  // The first two rows run on the defaults. A pull of 20 m/s² gives -20 × 0.02 = -0.4 in y, and z
  // is raised from -10 to 50. The climb ends at exactly 10 and not 9.6, so the limit is applied
  // after the pull. The speed limits scale the vector and keep its direction: (30, 0, 40) has
  // length 50, so a limit of 20 multiplies it by 0.4 and gives (12, 0, 16). A drag of 5 turns 10
  // into 10 - 10 × 5 × 0.02 = 9.
  const Case cases[] = {
      {"backwards is held at the forward speed", [](RBInterface&) {}, {0, 0, -10}, {0, -0.4f, 50}},
      {"climbing is limited", [](RBInterface&) {}, {0, 30, 50}, {0, 10, 50}},
      {"overall speed is limited",
       [&](RBInterface& g) {
         free(g);
         g.MaxVel = 20;
       },
       {30, 0, 40},
       {12, 0, 16}},
      {"horizontal speed is limited",
       [&](RBInterface& g) {
         free(g);
         g.MaxHorVel = 10;
       },
       {30, 0, 40},
       {6, 0, 8}},
      {"falling is limited",
       [&](RBInterface& g) {
         free(g);
         g.MaxVerVel = 5;
       },
       {0, -30, 20},
       {0, -5, 20}},
      {"vertical drag slows x and y",
       [&](RBInterface& g) {
         free(g);
         g.VerticalDrag = 5;
       },
       {10, 10, 10},
       {9, 9, 10}},
      {"horizontal drag slows x and z",
       [&](RBInterface& g) {
         free(g);
         g.HorizontalDrag = 5;
       },
       {10, 10, 10},
       {9, 10, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody* rb = FreeBody();
    // The governor is added and tuned while its object is hidden, so it comes into play with the
    // row's values already set.
    rb->sceneObject()->SetShown(false);
    auto* governor = rb->sceneObject()->Add<RBInterface>();
    c.tune(*governor);
    rb->sceneObject()->SetShown(true);
    rb->SetVelocity(c.start);
    Steps(1);  // the governor starts on its first frame and steps from the next
    // Sets the start velocity again, so that whatever the starting frame did to it cannot leak
    // into the measured frame.
    rb->SetVelocity(c.start);
    Steps(1);
    const Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    // Each row puts its box at the origin. If this one stayed, the next would overlap it and the
    // contact would push both.
    engine::Object::DestroyNow(rb->sceneObject());
  }
}

TEST_F(PhysicsHelpersTest, GovernorWritesMassAndDrags) {
  RigidBody* rb = FreeBody();
  auto* governor = rb->sceneObject()->Add<RBInterface>();
  governor->Mass = 3;
  governor->LinearDrag = 0.5f;
  governor->AngularDrag = 0.25f;
  // One frame to start and one in which the values reach the body.
  Steps(2);
  EXPECT_FLOAT_EQ(rb->mass(), 3);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.25f);
}

TEST_F(PhysicsHelpersTest, GovernorLeavesASleepingBodyAlone) {
  RigidBody* rb = FreeBody();
  auto* governor = rb->sceneObject()->Add<RBInterface>();
  governor->Mass = 7;
  // Uses up the starting frame, so the next one is the first in which the governor could write the
  // mass.
  Steps(1);
  rb->SetVelocity({});
  rb->Sleep();
  Steps(1);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity(), Vector3(0, 0, 0));
  // The body keeps its mass of 1 although the governor holds 7: a sleeping body gets neither the
  // pull nor the mass, which might otherwise wake it.
  EXPECT_FLOAT_EQ(rb->mass(), 1);
}

TEST_F(PhysicsHelpersTest, SetAllMaxVelsSetsEveryLimitButTheLowerBound) {
  auto* governor = SceneObject::Create("G")->Add<RBInterface>();
  governor->SetAllMaxVels(7);
  EXPECT_FLOAT_EQ(governor->MaxVel, 7);
  EXPECT_FLOAT_EQ(governor->MaxHorVel, 7);
  EXPECT_FLOAT_EQ(governor->MaxVerVel, 7);
  EXPECT_FLOAT_EQ(governor->MaxClimbVel, 7);
  EXPECT_FLOAT_EQ(governor->MaxForwardSpeed, 7);
  // The lower bound stays at its default of 50, which now lies above the new upper limit of 7. A
  // caller that wants to go slower has to set MinForwardSpeed as well.
  EXPECT_FLOAT_EQ(governor->MinForwardSpeed, 50);
}

TEST_F(PhysicsHelpersTest, ParentCopiesItsSharedValuesToEveryGovernorBelowIt) {
  auto* root = SceneObject::Create("Root");
  // The tree is built hidden, so the parent gathers its governors when the root is shown and both
  // children exist by then. The list is checked before any frame runs, so gathering does not wait
  // for an update.
  root->SetShown(false);
  auto* parent = root->Add<RBInterfaceParent>();
  std::vector<RBInterface*> governors;
  for (int i = 0; i < 2; ++i) {
    auto* child = SceneObject::Create("Child" + std::to_string(i), root->transform());
    child->Add<engine::BoxShape>();
    child->Add<RigidBody>()->SetUseGravity(false);
    governors.push_back(child->Add<RBInterface>());
    // VerticalDrag and MinForwardSpeed differ from the defaults here to show that the parent does
    // not overwrite them; they stay each governor's own.
    governors.back()->VerticalDrag = 0.5f;
    governors.back()->MinForwardSpeed = -3;
  }
  parent->GravAdd = 1;
  parent->MaxClimbVel = 2;
  parent->Mass = 4;
  root->SetShown(true);
  ASSERT_EQ(parent->RBInterfaceList.size(), 2u);
  Steps(2);
  for (RBInterface* g : governors) {
    EXPECT_FLOAT_EQ(g->GravAdd, 1);
    EXPECT_FLOAT_EQ(g->MaxClimbVel, 2);
    EXPECT_FLOAT_EQ(g->Mass, 4);
    EXPECT_FLOAT_EQ(g->VerticalDrag, 0.5f);
    EXPECT_FLOAT_EQ(g->MinForwardSpeed, -3);
  }
  // A governor added later joins on Reset.
  auto* late = SceneObject::Create("Late", root->transform());
  late->Add<RigidBody>();
  late->Add<RBInterface>();
  // Reset rebuilds the list instead of appending to it: two known governors and the late one make
  // 3, where appending would give 5.
  parent->Reset();
  EXPECT_EQ(parent->RBInterfaceList.size(), 3u);
}

// --- PhysicsMatInterface ---

TEST_F(PhysicsHelpersTest, PropsGripWhileTheScreenIsNotHeld) {
  auto* root = SceneObject::Create("Props");
  // Grip is added before the shapes, so the root stays hidden until both exist. The count of 2
  // shows that the search covers the object's own shape as well as those below it.
  root->SetShown(false);
  auto* grip = root->Add<PhysicsMatInterface>();
  grip->Friction = 0.3f;
  grip->Bounce = 0.2f;
  root->Add<engine::BoxShape>();
  SceneObject::Create("Ball", root->transform())->Add<engine::SphereShape>();
  root->SetShown(true);
  ASSERT_EQ(grip->ColliderList.size(), 2u);
  Steps(1);  // started; it steps from the next frame
  // The last false checks that the high friction returns after a release. Bounciness and the
  // combine modes must be the same in both states.
  for (bool h : {false, true, false}) {
    SCOPED_TRACE(h);
    PlayState::screenHeld = h;
    Steps(1);
    for (auto& c : grip->ColliderList) {
      const engine::SurfaceMaterial& m = c->material();
      const float expected = h ? 0.3f : 1000000.0f;
      EXPECT_FLOAT_EQ(m.staticFriction, expected);
      EXPECT_FLOAT_EQ(m.dynamicFriction, expected);
      EXPECT_FLOAT_EQ(m.bounciness, 0.2f);
      // With Maximum, the larger friction of two touching surfaces counts, so 1000000 wins over an
      // ordinary floor. Minimum does the reverse for bounce: a prop never bounces more than its
      // own 0.2.
      EXPECT_EQ(m.frictionCombine, engine::SurfaceMaterialCombine::Maximum);
      EXPECT_EQ(m.bounceCombine, engine::SurfaceMaterialCombine::Minimum);
    }
  }
}

TEST_F(PhysicsHelpersTest, BeforeAnyTouchPropsGrip) {
  auto* go = SceneObject::Create("Prop");
  go->Add<engine::BoxShape>();
  auto* grip = go->Add<PhysicsMatInterface>();
  Steps(2);
  EXPECT_FLOAT_EQ(grip->ColliderList[0]->material().staticFriction, 1000000.0f);
}

TEST_F(PhysicsHelpersTest, GripKeepsASharedMaterialUntouched) {
  // Both boxes start from one material object. The grip must change a private copy for A; writing
  // to the shared one would make B grip too, and its friction would no longer be the 0.6 it
  // started with.
  auto shared = std::make_shared<engine::SurfaceMaterial>();
  auto* a = SceneObject::Create("A");
  a->Add<engine::BoxShape>()->SetSharedMaterial(shared);
  auto* b = SceneObject::Create("B");
  b->Add<engine::BoxShape>()->SetSharedMaterial(shared);
  a->Add<PhysicsMatInterface>();
  Steps(2);
  EXPECT_FLOAT_EQ(shared->staticFriction, 0.6f);
  EXPECT_FLOAT_EQ(a->Get<engine::BoxShape>()->material().staticFriction, 1000000.0f);
}

// --- PhysicsObject ---

TEST_F(PhysicsHelpersTest, PhysicsObjectBecomesAConvexBodyAndHitKnocksItAway) {
  auto* go = SceneObject::Create("Crate");
  auto mesh = std::make_shared<engine::CollisionMesh>();
  // A closed tetrahedron: four corners and four faces, the smallest mesh that encloses a volume.
  mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, 0.5f}};
  mesh->triangles = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
  go->Add<engine::MeshShape>()->SetSharedMesh(mesh);
  auto* prop = go->Add<PhysicsObject>();
  // Adding the prop creates the body at once. The mesh has to become convex too, because a moving
  // body cannot collide with a non-convex mesh.
  auto* rb = go->Get<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(go->Get<engine::MeshShape>()->convex());
  EXPECT_EQ(rb->interpolation(), engine::RigidBodyInterpolation::Extrapolate);
  // Gravity would add about 0.2 m/s downwards per frame and spoil both the speed and the angle
  // checked below.
  rb->SetUseGravity(false);
  Steps(1);
  prop->Hit({0, 0, 1});
  Steps(1);
  EXPECT_EQ(go->layer(), 2);
  const Vector3 v = rb->velocity();
  // A force of 30..59 N for one step on 1 kg, tilted by at most 15 degrees about each axis.
  EXPECT_GT(v.magnitude(), 30 * kStep * 0.99f);
  // On 1 kg the force gives between 30 × 0.02 = 0.6 and 59 × 0.02 = 1.18 m/s; the 1% on both sides
  // is for rounding.
  EXPECT_LT(v.magnitude(), 59 * kStep * 1.01f);
  // Two tilts of 15 degrees combine to acos(cos 15° × cos 15°), about 21.1 degrees. A turn about z
  // leaves a push along z where it is.
  EXPECT_LT(Vector3::Angle(v, {0, 0, 1}), 21.5f);
  EXPECT_GT(rb->angularVelocity().magnitude(), 0.0f);
}

// --- reporters ---

TEST_F(PhysicsHelpersTest, Reporter3DRelaysItsOwnContacts) {
  auto* ground = SceneObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->Add<engine::BoxShape>()->SetSize({20, 1, 20});
  auto* reporter = ground->Add<ColliderTriggerReporter3D>();
  auto* zone = SceneObject::Create("Zone");
  zone->transform()->SetPosition({0, 2, 0});
  // A trigger reports the overlap without stopping the box, so the box falls on to the ground.
  zone->Add<engine::BoxShape>()->SetIsTrigger(true);
  auto* zoneReporter = zone->Add<ColliderTriggerReporter3D>();

  std::vector<std::string> heard;
  reporter->CollisionEnterEvent.Add([&](SceneObject* self, const engine::Collision& c) {
    heard.push_back(self->name() + " hit by " + c.sceneObject->name());
  });
  zoneReporter->TriggerEnterEvent.Add([&](SceneObject* self, engine::Collider& other) {
    heard.push_back(self->name() + " entered by " + other.sceneObject()->name());
  });
  zoneReporter->TriggerExitEvent.Add([&](SceneObject* self, engine::Collider& other) {
    heard.push_back(self->name() + " left by " + other.sceneObject()->name());
  });
  auto* box = SceneObject::Create("Box");
  box->transform()->SetPosition({0, 3, 0});
  box->Add<engine::BoxShape>();
  box->Add<RigidBody>();
  // Two seconds, while the fall of 2.5 m takes about 0.7 s. The box leaves the zone when its
  // centre passes y = 1 and lands at 0.5, which fixes the order of the events. The rest of the
  // time shows that lying on the ground sends no second enter event.
  Steps(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"Zone entered by Box", "Zone left by Box", "Ground hit by Box"}));
}

TEST_F(PhysicsHelpersTest, Reporters2DShareTheirEvents) {
  std::vector<std::string> heard;
  // The 2D events are static, so one subscription hears the reporters of both objects. The ids are
  // kept because the handlers capture a local vector and have to be removed before it goes.
  const auto enterId = ColliderTriggerReporter2D::TriggerEnterEvent.Add(
      [&](SceneObject* self, SceneObject* other) { heard.push_back(self->name() + "<" + other->name()); });
  const auto hitId = ColliderTriggerReporter2D::CollisionEnterEvent.Add(
      [&](SceneObject* self, SceneObject* other) { heard.push_back(self->name() + "#" + other->name()); });
  auto make = [](const std::string& name, Vector3 pos, bool trigger) {
    auto* go = SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    go->Add<engine::BoxShape2D>()->SetIsTrigger(trigger);
    go->Add<ColliderTriggerReporter2D>();
    return go;
  };
  make("ZoneA", {0, 0, 0}, true);
  make("WallB", {10, 0, 0}, false);
  auto* mover = SceneObject::Create("Mover");
  mover->Add<engine::CircleShape2D>()->SetRadius(0.2f);
  auto* rb = mover->Add<engine::RigidBody2D>();
  // The mover starts inside ZoneA, so the first step reports the trigger. The move to x = 10 then
  // puts it into WallB, which is solid and reports a collision instead.
  Steps(1);
  rb->MovePosition({10, 0});
  Steps(1);
  // Left subscribed, the handlers would write to a destroyed vector as soon as another test caused
  // a 2D contact.
  ColliderTriggerReporter2D::TriggerEnterEvent.Remove(enterId);
  ColliderTriggerReporter2D::CollisionEnterEvent.Remove(hitId);
  EXPECT_EQ(heard, (std::vector<std::string>{"ZoneA<Mover", "WallB#Mover"}));
}

}  // namespace
