// The arcade vehicle kit: a sphere-driven car with keys and on-screen buttons, its follow
// camera and split-screen views, the dirt probe and the switcher between cars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/components/mobile_controls.h"
#include "game/components/physics_object.h"
#include "game/components/vehicle.h"
#include "game/components/vehicle_camera.h"
#include "game/components/vehicle_surface.h"
#include "game/components/vehicle_switcher.h"
#include "tests/game/components/components_fixture.h"

using engine::KeyCode;
using engine::Runtime;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame

// Builds floors and cars and plays scripted keys. A test places its floor and cars, runs a few
// frames so that the components start and settle, then gives input and runs on.
class VehicleKitTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    // The input backend is global, so it is cleared before and after each test; a leftover script
    // would press keys in the next one.
    engine::Input::SetBackend(nullptr);
  }
  void TearDown() override {
    engine::Input::SetBackend(nullptr);
    ComponentsTest::TearDown();
  }

  // A flat static box floor with its top at y = 0.
  static void MakeBoxFloor() {
    SceneObject* floor = SceneObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->Add<engine::BoxShape>()->SetSize({400, 1, 400});
  }

  // A flat two-triangle floor at y = 0 drawn with a material of the given name. With
  // `renderMatches` false the render mesh lists its triangles in another order than the collider.
  static void MakeMeshFloor(const std::string& materialName, bool renderMatches = true) {
    SceneObject* floor = SceneObject::Create("ground");
    auto cm = std::make_shared<engine::CollisionMesh>();
    cm->vertices = {{-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}};
    cm->triangles = {0, 1, 2, 0, 2, 3};
    floor->Add<engine::MeshShape>()->SetSharedMesh(cm);
    auto mesh = std::make_shared<engine::Mesh>();
    // Both meshes share the same corners, so only the triangle lists can differ.
    mesh->vertices = cm->vertices;
    if (renderMatches)
      mesh->triangles = {0, 1, 2, 0, 2, 3};
    else
      mesh->triangles = {1, 2, 3, 3, 1, 0};
    mesh->RecalculateBounds();
    floor->Add<engine::MeshSource>(mesh);
    auto material = engine::Material::Create();
    material->name = materialName;
    floor->Add<engine::MeshDrawer>(material);
  }

  // Holds plain pointers to scene objects it does not own; they are dead after Runtime::Reset. The
  // camera stays null unless MakeCar is asked for one.
  struct Car {
    Vehicle* vehicle = nullptr;
    engine::RigidBody* sphere = nullptr;
    VehicleCamera* camera = nullptr;
  };

  // A car at x with its sphere resting on the floor, bound to the arrow keys and Space, with a
  // follow camera rig behind it.
  static Car MakeCar(const std::string& name, float x = 0.0f, bool withCamera = false) {
    // Holds back creation until this function returns. Vehicle and VehicleCamera look up their
    // parts on creation, so the model, sphere and rig must be set by then.
    engine::ConstructionBatch batch;
    Car car;
    // The sphere is an object of its own and not a child of the car: physics moves the sphere, and
    // the car is placed from it. As a child it would be moved a second time by the car.
    SceneObject* sphere = SceneObject::Create(name + " sphere");
    sphere->transform()->SetPosition({x, 0.5f, 0});
    sphere->Add<engine::SphereShape>()->SetRadius(0.5f);
    car.sphere = sphere->Add<engine::RigidBody>();
    car.sphere->SetMass(1.0f);

    SceneObject* root = SceneObject::Create(name);
    // The sphere's centre at 0.5 plus the 0.35 that the car rides above it, so the car does not
    // jump on its first step.
    root->transform()->SetPosition({x, 0.85f, 0});
    SceneObject* model = SceneObject::Create("model", root->transform());
    SceneObject* container = SceneObject::Create("container", model->transform());
    // An offset other than zero, so that the test of containerBase can tell a recorded rest
    // position from a default one.
    container->transform()->SetLocalPosition({0, -0.3f, 0});
    SceneObject::Create("body", container->transform());
    SceneObject::Create("wheelFrontLeft", container->transform());
    SceneObject::Create("wheelFrontRight", container->transform());
    SceneObject::Create("smoke", container->transform())->Add<engine::ParticleSystem>();
    SceneObject::Create("trailLeft", container->transform())->Add<engine::Trail>();
    SceneObject::Create("trailRight", container->transform())->Add<engine::Trail>();

    car.vehicle = root->Add<Vehicle>();
    car.vehicle->vehicleModel = model->transform();
    car.vehicle->sphere = car.sphere;
    car.vehicle->accelerate = KeyCode::UpArrow;
    car.vehicle->brake = KeyCode::DownArrow;
    car.vehicle->steerLeft = KeyCode::LeftArrow;
    car.vehicle->steerRight = KeyCode::RightArrow;
    car.vehicle->jump = KeyCode::Space;

    if (withCamera) {
      SceneObject* rig = SceneObject::Create(name + " rig");
      // Every rig starts here whatever the car's x, because the camera takes this position itself
      // as its offset from the car.
      rig->transform()->SetPosition({0, 4, -8});
      SceneObject::Create("camera", rig->transform())->Add<engine::Camera>();
      car.camera = root->Add<VehicleCamera>();
      car.camera->rig = rig->transform();
    }
    return car;
  }

  // Installs a new script and returns a reference for adding more input. Input takes ownership, so
  // the reference is valid only until the backend is replaced, by the next call or by TearDown.
  static engine::ScriptedInput& Script() {
    auto script = std::make_unique<engine::ScriptedInput>();
    engine::ScriptedInput& ref = *script;
    engine::Input::SetBackend(std::move(script));
    return ref;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Step(kFrame);
  }
};

// ---- Vehicle -----------------------------------------------------------------------------------

TEST_F(VehicleKitTest, CreationFindsTheNamedPartsAndTheContainer) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  // No frame has run yet: the parts are found by name during creation, below the model set in
  // MakeCar.
  Vehicle& v = *car.vehicle;
  ASSERT_NE(v.container.get(), nullptr);
  EXPECT_EQ(v.container->sceneObject()->name(), "container");
  EXPECT_TRUE(v.containerBase == Vector3(0, -0.3f, 0));
  EXPECT_EQ(v.body->sceneObject()->name(), "body");
  EXPECT_EQ(v.wheelFrontLeft->sceneObject()->name(), "wheelFrontLeft");
  EXPECT_EQ(v.wheelFrontRight->sceneObject()->name(), "wheelFrontRight");
  EXPECT_NE(v.smoke.get(), nullptr);
  EXPECT_NE(v.trailLeft.get(), nullptr);
  EXPECT_NE(v.trailRight.get(), nullptr);
}

TEST_F(VehicleKitTest, KeysRequestSpeedAndTurnWithBrakeAndRightWinning) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    float speed, rotate;
  };
  // Full input asks for a speed of 30 or a turn of 80. Opposite keys do not cancel out: brake
  // beats accelerate and right beats left.
  const Case cases[] = {
      {"accelerate", {KeyCode::UpArrow}, 30, 0},
      {"brake", {KeyCode::DownArrow}, -30, 0},
      {"accelerate and brake", {KeyCode::UpArrow, KeyCode::DownArrow}, -30, 0},
      {"left", {KeyCode::LeftArrow}, 0, -80},
      {"right", {KeyCode::RightArrow}, 0, 80},
      {"left and right", {KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty scene; the cars of the last case would otherwise answer the
    // same keys.
    Runtime::Reset();
    MakeBoxFloor();
    Car car = MakeCar("car");
    Frames(3);  // settle on the floor so that steering counts as on the ground
    // 30 frames of keys match the 1 + 29 frames run below, so the keys are held for the whole
    // case.
    Script().Keys(c.keys, 30);
    Frames(1);
    EXPECT_EQ(car.vehicle->speed, c.speed);
    EXPECT_EQ(car.vehicle->rotate, c.rotate);
    Frames(29);
    if (c.speed != 0) {
      // The product is positive when both have the same sign, so one check serves forwards and
      // backwards: a target of -5 with a request of -30 gives 150.
      EXPECT_GT(car.vehicle->speedTarget * c.speed, 0.0f) << "smoothed towards the request";
    }
    if (c.rotate != 0) {
      EXPECT_GT(car.vehicle->rotateTarget * c.rotate, 0.0f);
    }
  }
}

TEST_F(VehicleKitTest, AcceleratingAndBrakingTogetherDrivesBackwards) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  Script().Keys({KeyCode::UpArrow, KeyCode::DownArrow}, 60);
  Frames(60);
  // Forward is +z, so a negative z velocity means reversing.
  EXPECT_LT(car.sphere->velocity().z, -1.0f);
  EXPECT_NEAR(car.vehicle->transform()->position().y, car.sphere->transform()->position().y + 0.35f, 0.01f)
      << "the car rides on its sphere (placed from the sphere before each step)";
}

TEST_F(VehicleKitTest, AnUncontrollableCarIgnoresKeysAndButtons) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  car.vehicle->controllable = false;
  // Jumping is switched on, so that the controllable flag alone holds the jump back. The keys and
  // the direct calls are two ways in, and both must respect it.
  car.vehicle->jumpAbility = true;
  Script().Keys({KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Space}, 20);
  Frames(20);
  car.vehicle->ControlAccelerate();
  car.vehicle->ControlSteer(1);
  car.vehicle->ControlJump();
  EXPECT_EQ(car.vehicle->speed, 0.0f);
  EXPECT_EQ(car.vehicle->rotate, 0.0f);
  EXPECT_EQ(car.vehicle->speedTarget, 0.0f);
  EXPECT_LT(car.sphere->velocity().magnitude(), 0.1f);
}

TEST_F(VehicleKitTest, ReleasedBelowFourTheCarRollsToRestAboveItKeepsRolling) {
  struct Case {
    float startSpeed;
    bool rests;
  };
  const Case cases[] = {{3.0f, true}, {10.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startSpeed);
    Runtime::Reset();
    MakeBoxFloor();
    Car car = MakeCar("car");
    Frames(5);
    // Set after a few frames, when the car has started and lies on the floor.
    car.sphere->SetVelocity({0, 0, c.startSpeed});
    // Rolling means spin = speed / radius, so 3 m/s on a radius of 0.5 needs 6 rad/s. Without the
    // spin, friction would first take speed to turn the sphere, and a solid ball would lose 2/7 of
    // it.
    car.sphere->SetAngularVelocity({c.startSpeed / 0.5f, 0, 0});  // rolling, not sliding
    // Six seconds: long enough for the slow car to stop, while the fast one must still be above
    // the threshold of 4.
    Frames(300);
    const float speed = car.sphere->velocity().magnitude();
    if (c.rests) {
      EXPECT_LT(speed, 0.05f);
    } else {
      EXPECT_GT(speed, 4.0f);
    }
  }
}

TEST_F(VehicleKitTest, GroundProbesReachOnePointOneAndTwoMetresBelowTheCar) {
  struct Case {
    float height;  // of the car above the floor, metres
    bool onGround, nearGround;
  };
  // The heights lie on both sides of each reach: 1.05 and 1.2 around 1.1, and 1.9 and 2.1 around
  // 2. A car can be near the ground without being on it, but not the reverse.
  const Case cases[] = {
      {0.85f, true, true}, {1.05f, true, true}, {1.2f, false, true}, {1.9f, false, true}, {2.1f, false, false}};
  // Both kinds of collider are tried, since the tests here drive on box floors and on mesh floors.
  for (bool mesh : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mesh ? "mesh" : "box") + " floor, car at " + std::to_string(c.height));
      Runtime::Reset();
      if (mesh)
        MakeMeshFloor("ground");
      else
        MakeBoxFloor();
      SceneObject* go = SceneObject::Create("car");
      go->transform()->SetPosition({0, c.height, 0});
      Vehicle* vehicle = go->Add<Vehicle>();  // no sphere: the probes alone
      Frames(2);                              // started in the first frame, probing from the second
      EXPECT_EQ(vehicle->onGround, c.onGround);
      EXPECT_EQ(vehicle->nearGround, c.nearGround);
    }
  }
}

TEST_F(VehicleKitTest, JumpNeedsTheAbilityAndGroundBelow) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  Frames(5);
  ASSERT_TRUE(car.vehicle->nearGround);
  car.vehicle->ControlJump();
  Frames(1);
  EXPECT_LT(car.sphere->velocity().y, 0.5f) << "jumping is off by default";

  car.vehicle->jumpAbility = true;
  // The idle frame comes first, so the script shows Space going from up to down, and two frames
  // cover both parts.
  Script().Idle(1).Keys({KeyCode::Space}, 1);
  Frames(2);
  // 1200 on 1 kg is 1200 m/s. The limit of 100 is far below that, but far above anything a bounce
  // on the floor could cause.
  EXPECT_GT(car.sphere->velocity().y, 100.0f) << "an impulse of 60 × 20 on 1 kg";
}

TEST_F(VehicleKitTest, SetPositionStopsAndPlacesTheCar) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  car.sphere->SetVelocity({5, 0, 5});
  car.vehicle->speed = 30;
  car.vehicle->rotate = 20;
  const engine::Quaternion facing = engine::Quaternion::Euler(0, 90, 0);
  car.vehicle->SetPosition({10, 2, 3}, facing);
  // Everything is checked without running a frame, so SetPosition must take effect at once, on the
  // car as well as on its sphere.
  EXPECT_EQ(car.vehicle->speed, 0.0f);
  EXPECT_EQ(car.vehicle->rotate, 0.0f);
  EXPECT_TRUE(car.sphere->velocity() == Vector3::zero());
  EXPECT_TRUE(car.sphere->transform()->position() == Vector3(10, 2, 3));
  // The car lands on the sphere's very position; the 0.35 between them comes back when the car is
  // next placed from its sphere.
  EXPECT_TRUE(car.vehicle->transform()->position() == Vector3(10, 2, 3));
  EXPECT_NEAR(car.vehicle->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(VehicleKitTest, DrivingIntoAPropKnocksItAlong) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  auto* bumper = car.vehicle->sceneObject()->Add<engine::SphereShape>();
  bumper->SetRadius(1.1f);
  // A trigger larger than the sphere of 0.5: it notices props without blocking them.
  bumper->SetIsTrigger(true);
  SceneObject* crate = SceneObject::Create("crate");
  // Too far away for the bumper, so the frames below show that the crate stays put until the car
  // reaches it.
  crate->transform()->SetPosition({0, 0.5f, 6});
  crate->Add<engine::BoxShape>();
  crate->Add<PhysicsObject>();
  Frames(3);
  auto* crateBody = crate->Get<engine::RigidBody>();
  ASSERT_NE(crateBody, nullptr);
  EXPECT_LT(crateBody->velocity().z, 0.01f);

  // The near face of the crate is at z = 1.3 - 0.5 = 0.8, within the bumper's 1.1. In two frames
  // the sphere moves 5 × 0.04 = 0.2, so its front gets to 0.7 and never touches. Any push
  // therefore comes from the bumper.
  crate->transform()->SetPosition({0, 0.85f, 1.3f});  // inside the bumper, clear of the sphere
  car.sphere->SetVelocity({0, 0, 5});
  Frames(2);
  EXPECT_GT(crateBody->velocity().z, 0.5f) << "pushed in the car's direction of travel";
}

// ---- VehicleSurface ----------------------------------------------------------------------------

TEST_F(VehicleKitTest, NoJumpOnDirtElsewhereTheSurfaceDecides) {
  struct Case {
    const char* material;
    bool renderMatches;
    bool jumps;
    const char* sample;
  };
  // The " (Instance)" suffix is dropped before comparing, but case counts: "Dirt" is not "dirt"
  // and allows the jump. An empty sample allows it too.
  const Case cases[] = {
      {"dirt", true, false, "dirt"},      {"dirt (Instance)", true, false, "dirt"},
      {"asphalt", true, true, "asphalt"}, {"Dirt", true, true, "Dirt"},
      {"dirt", false, true, ""},  // the hit triangle is in no sub-mesh: the sample is cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.material) + (c.renderMatches ? "" : ", triangles differ"));
    Runtime::Reset();
    MakeMeshFloor(c.material, c.renderMatches);
    Car car = MakeCar("car");
    auto* surface = car.vehicle->sceneObject()->Add<VehicleSurface>();
    // Gives the car time to start and the probe time to sample; jumpAbility follows from the
    // sample.
    Frames(5);
    EXPECT_EQ(surface->surfaceMaterialName, c.sample);
    EXPECT_EQ(car.vehicle->jumpAbility, c.jumps);
    car.vehicle->ControlJump();
    Frames(1);
    EXPECT_EQ(car.sphere->velocity().y > 100.0f, c.jumps);
  }
}

TEST_F(VehicleKitTest, SurfaceWithoutAMeshKeepsThePreviousSample) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  auto* surface = car.vehicle->sceneObject()->Add<VehicleSurface>();
  // The box floor has no mesh to read a material from, so this value must survive and keep
  // blocking jumps. That differs from a mesh whose triangles do not match, which clears the
  // sample.
  surface->surfaceMaterialName = "dirt";
  Frames(3);
  EXPECT_EQ(surface->surfaceMaterialName, "dirt");
  EXPECT_FALSE(car.vehicle->jumpAbility);
}

// ---- VehicleCamera -----------------------------------------------------------------------------

TEST_F(VehicleKitTest, ViewsSplitTheScreen) {
  struct Case {
    VehicleCamera::View view;
    engine::Rect rect;
  };
  using V = VehicleCamera::View;
  // Rectangles are fractions of the screen measured from the bottom left, so the top half starts
  // at y = 0.5.
  const Case cases[] = {
      {V::Full, {0, 0, 1, 1}},
      {V::HalfTop, {0, 0.5f, 1, 0.5f}},
      {V::HalfBottom, {0, 0, 1, 0.5f}},
      {V::HalfLeft, {0, 0, 0.5f, 1}},
      {V::HalfRight, {0.5f, 0, 0.5f, 1}},
      {V::QuarterTopLeft, {0, 0.5f, 0.5f, 0.5f}},
      {V::QuarterTopRight, {0.5f, 0.5f, 0.5f, 0.5f}},
      {V::QuarterBottomLeft, {0, 0, 0.5f, 0.5f}},
      {V::QuarterBottomRight, {0.5f, 0, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    const engine::Rect r = VehicleCamera::ViewRect(c.view);
    EXPECT_EQ(r.x, c.rect.x);
    EXPECT_EQ(r.y, c.rect.y);
    EXPECT_EQ(r.width, c.rect.width);
    EXPECT_EQ(r.height, c.rect.height);
  }

  engine::Camera* cam = nullptr;
  VehicleCamera* vc = nullptr;
  {
    engine::ConstructionBatch batch;  // fields set before OnCreate, as a scene recipe does
    SceneObject* rig = SceneObject::Create("rig");
    cam = SceneObject::Create("camera", rig->transform())->Add<engine::Camera>();
    vc = SceneObject::Create("car")->Add<VehicleCamera>();
    vc->rig = rig->transform();
    vc->view = V::HalfTop;
  }
  // Creation ran when the batch ended at the brace above: it found the camera below the rig and
  // gave it the view's rectangle, with no frame needed.
  EXPECT_EQ(vc->vehicleCamera.get(), cam);
  EXPECT_EQ(cam->rect.y, 0.5f);
  EXPECT_EQ(cam->rect.height, 0.5f);
}

TEST_F(VehicleKitTest, CameraRigFollowsTheCarKeepingItsOffset) {
  MakeBoxFloor();
  Car car = MakeCar("car", 0, true);
  // The offset is the rig's own starting position. The gap to the car, which starts at 0.85, would
  // be only 3.15 high.
  EXPECT_TRUE(car.camera->cameraPositionOffset == Vector3(0, 4, -8));
  car.vehicle->SetPosition({20, 0.5f, 0}, engine::Quaternion::identity());
  // The rig glides after the car instead of jumping, so it gets two seconds to close the 20 m to
  // within 5 cm.
  Frames(100);
  const Vector3 expected = car.vehicle->transform()->position() + Vector3(0, 4, -8);
  EXPECT_LT(Vector3::Distance(car.camera->rig->position(), expected), 0.05f);
}

// ---- VehicleSwitcher and MobileControls --------------------------------------------------------

TEST_F(VehicleKitTest, PressingVCyclesThreeCarsAndOnlyTheSelectedOneResponds) {
  MakeBoxFloor();
  // All three cars listen to the same arrow keys, so nothing but the controllable flag keeps two
  // of them still.
  std::vector<Car> cars = {MakeCar("a", -10, true), MakeCar("b", 0, true), MakeCar("c", 10, true)};
  auto* switcher = SceneObject::Create("switcher")->Add<VehicleSwitcher>();
  for (const Car& c : cars) switcher->vehicles.push_back(c.vehicle);

  // Exactly one car may be controllable, and its camera must have the greatest depth, because a
  // camera of greater depth draws over the others.
  auto expectSelected = [&](int selected) {
    EXPECT_EQ(switcher->index, selected);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cars[static_cast<size_t>(i)].vehicle->controllable, i == selected) << "car " << i;
      const float depth = cars[static_cast<size_t>(i)].camera->vehicleCamera->depth;
      if (i == selected) {
        EXPECT_EQ(depth, 1.0f) << "the selected car's camera draws on top";
      } else {
        EXPECT_LT(depth, 1.0f);
      }
    }
  };

  engine::ScriptedInput& script = Script();
  script.Idle(1);
  // The idle frame after each V releases the key, so the next V counts as a new press. The script
  // is 1 + 3 × 2 + 20 = 27 frames long, the same as the frames run below; changing one means
  // changing the other.
  for (int press = 0; press < 3; ++press) script.Keys({KeyCode::V}, 1).Idle(1);
  script.Keys({KeyCode::UpArrow}, 20);

  // The list was filled after the switcher was created, so the first car is selected in the first
  // frame.
  Frames(1);
  expectSelected(0);
  // The third press wraps round from the last car to the first.
  const int order[] = {1, 2, 0};
  for (int expected : order) {
    Frames(2);
    expectSelected(expected);
  }

  Frames(20);
  EXPECT_GT(cars[0].vehicle->speedTarget, 1.0f);
  EXPECT_EQ(cars[1].vehicle->speedTarget, 0.0f);
  EXPECT_EQ(cars[2].vehicle->speedTarget, 0.0f);
}

TEST_F(VehicleKitTest, MobileButtonsDriveTheCarWhileHeld) {
  MakeBoxFloor();
  Car car = MakeCar("car");
  auto* controls = SceneObject::Create("controls")->Add<MobileControls>();
  controls->vehicle = car.vehicle;
  EXPECT_EQ(controls->controls.size(), 4u);
  for (const auto& [name, held] : controls->controls) EXPECT_FALSE(held) << name;
  Frames(3);

  // Buttons stay held until they are released, so one call drives the car for all the following
  // frames.
  controls->PressButton("accelerate");
  controls->PressButton("brake");
  controls->PressButton("right");
  controls->PressButton("turbo");
  EXPECT_EQ(controls->controls.count("turbo"), 0u) << "unknown buttons are ignored";
  Frames(30);
  EXPECT_LT(car.vehicle->speedTarget, -1.0f) << "brake wins";
  EXPECT_GT(car.vehicle->rotateTarget, 1.0f);

  controls->ReleaseButton("brake");
  controls->ReleaseButton("right");
  controls->PressButton("left");
  // Accelerate was never released and takes over once brake is gone. The targets have to pass
  // through zero to the other sign, hence more frames than before.
  Frames(60);
  EXPECT_GT(car.vehicle->speedTarget, 1.0f);
  EXPECT_LT(car.vehicle->rotateTarget, -1.0f);

  car.vehicle->jumpAbility = true;
  // Jumping is a single action and not a held button, so it needs no release; the ability must be
  // on and the ground near.
  controls->PressJump();
  Frames(1);
  EXPECT_GT(car.sphere->velocity().y, 100.0f);
}

}  // namespace
