/*
 * Builds a driving scene in code: ground, crates, and two cars with their own cameras.
 * BuildArcadePlayground holds a construction batch while Ground, Part and Car create objects and
 * link their components. Much of the wiring goes by name: Vehicle looks up its wheels, body, smoke
 * and trails by object name, and the surface probe goes by the material name. Renaming one of
 * these breaks the link without a build error.
 */
#include "game/content/arcade/arcade_playground.h"

#include <memory>
#include <vector>

#include "engine/physics/mesh_shape.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "game/components/physics_object.h"
#include "game/components/vehicle.h"
#include "game/components/vehicle_camera.h"
#include "game/components/vehicle_surface.h"

using engine::Color;
using engine::KeyCode;
using engine::Material;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace content::arcade {

namespace {

constexpr float kFieldHalf = 80.0f;  // metres from the centre to the field's edge
constexpr float kDirtHalf = 12.0f;   // metres
// The lift makes a ray from above meet the patch before the field, and keeps the two surfaces from
// flickering through each other.
constexpr float kDirtLift = 0.02f;   // the patch lies this far above the field, metres

// The name is more than a label: "dirt" is what turns jumping off.
std::shared_ptr<Material> Lit(const char* name, Color c) {
  auto m = Material::Create(engine::ShaderKind::Lit, c);
  m->name = name;
  return m;
}

// A flat square of ground with a triangle-mesh collider, so the surface probe can read its
// material.
SceneObject* Ground(const char* name, Vector3 centre, float half, const std::shared_ptr<Material>& material) {
  SceneObject* go = SceneObject::Create(name);
  go->transform()->SetPosition(centre);
  auto cm = std::make_shared<engine::CollisionMesh>();
  cm->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
  // This corner order makes both triangles face up: for half 1, the edges (0, 0, 2) and (2, 0, 2)
  // have the cross product (0, 4, 0).
  cm->triangles = {0, 1, 2, 0, 2, 3};
  go->Add<engine::MeshShape>()->SetSharedMesh(cm);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = cm->vertices;
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  // The bounds are computed from the vertices, so this has to follow filling them.
  mesh->RecalculateBounds();
  go->Add<engine::MeshSource>(mesh);
  go->Add<engine::MeshDrawer>(material);
  return go;
}

// With a null parent the part becomes a root object and pos is a world position, as the crates use
// it.
SceneObject* Part(PrimitiveType type, const std::shared_ptr<Material>& m, Transform* parent, Vector3 pos, Vector3 scale,
                  const char* name) {
  SceneObject* go = engine::CreatePrimitive(type, Color::white(), name, parent);
  go->Get<engine::MeshDrawer>()->SetSharedMaterial(m);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  return go;
}

// Filled by position in the calls of Car, so reordering the members would swap the controls.
struct Keys {
  KeyCode accelerate, brake, left, right, jump;
};

// Expects the caller to hold a ConstructionBatch, because Vehicle's references are assigned after
// the component is added. The point given by at lies on the ground.
Vehicle* Car(const char* name, Vector3 at, Color paint, Keys keys, VehicleCamera::View view) {
  // The sphere is a root object of its own. As a child of the car it would be moved by the car
  // that follows it.
  SceneObject* sphereGo = SceneObject::Create(std::string(name) + " Sphere");
  // The centre is one radius up, so the sphere starts resting on the ground.
  sphereGo->transform()->SetPosition(at + Vector3(0, 0.5f, 0));
  sphereGo->Add<engine::SphereShape>()->SetRadius(0.5f);
  auto* sphere = sphereGo->Add<engine::RigidBody>();
  sphere->SetMass(1.0f);
  sphere->SetAngularDrag(4.0f);

  SceneObject* root = SceneObject::Create(name);
  // The sphere's 0.5 plus Vehicle's ride height of 0.35, so the first physics step does not make
  // the car jump.
  root->transform()->SetPosition(at + Vector3(0, 0.85f, 0));
  // Knocks crates it drives into; on the car, apart from the sphere that carries it.
  auto* bumper = root->Add<engine::SphereShape>();
  // Reaches 0.1 past the chassis, whose front is 1.0 ahead of the centre, so crates are knocked
  // just before the visible body gets to them.
  bumper->SetRadius(1.1f);
  bumper->SetIsTrigger(true);

  SceneObject* model = SceneObject::Create("Model", root->transform());
  // Must stay the model's first child, because Vehicle takes that one as its container and stores
  // its local position as the base for leaning.
  SceneObject* container = SceneObject::Create("Container", model->transform());
  container->transform()->SetLocalPosition({0, -0.35f, 0});
  auto bodyPaint = Lit("car paint", paint);
  auto tyre = Lit("tyre", Color::FromBytes(30, 30, 34));
  // Vehicle tilts this object, and the chassis, cabin and rear wheels below it tilt along. The
  // front wheels hang on the container instead, so they steer without the body's pitch and roll.
  SceneObject* body = SceneObject::Create("body", container->transform());
  Part(PrimitiveType::Cube, bodyPaint, body->transform(), {0, 0.35f, 0}, {1.1f, 0.4f, 2.0f}, "Chassis");
  Part(PrimitiveType::Cube, bodyPaint, body->transform(), {0, 0.7f, -0.2f}, {0.9f, 0.35f, 1.0f}, "Cabin");
  Part(PrimitiveType::Cylinder, tyre, container->transform(), {-0.6f, 0.2f, 0.7f}, {0.4f, 0.1f, 0.4f}, "wheelFrontLeft")
      ->transform()
      ->SetLocalEulerAngles({0, 0, 90});
  Part(PrimitiveType::Cylinder, tyre, container->transform(), {0.6f, 0.2f, 0.7f}, {0.4f, 0.1f, 0.4f}, "wheelFrontRight")
      ->transform()
      ->SetLocalEulerAngles({0, 0, 90});
  Part(PrimitiveType::Cylinder, tyre, body->transform(), {-0.6f, 0.2f, -0.7f}, {0.4f, 0.1f, 0.4f}, "WheelRearLeft")
      ->transform()
      ->SetLocalEulerAngles({0, 0, 90});
  Part(PrimitiveType::Cylinder, tyre, body->transform(), {0.6f, 0.2f, -0.7f}, {0.4f, 0.1f, 0.4f}, "WheelRearRight")
      ->transform()
      ->SetLocalEulerAngles({0, 0, 90});

  SceneObject* smokeGo = SceneObject::Create("smoke", container->transform());
  smokeGo->transform()->SetLocalPosition({0, 0.1f, -1.0f});
  // Half a turn points the emitter behind the car.
  smokeGo->transform()->SetLocalEulerAngles({0, 180, 0});
  auto* smoke = smokeGo->Add<engine::ParticleSystem>();
  smoke->main.startColor = Color(0.85f, 0.85f, 0.85f, 0.6f);
  smoke->main.startSpeed = {0.5f, 1.5f};
  smoke->main.startLifetime = {0.4f, 0.8f};
  smoke->emission.rateOverTime = 40;
  // Starts off; Vehicle switches it on and off every frame.
  smoke->emission.enabled = false;
  smoke->overLifetime.colorEnabled = true;
  for (const char* trailName : {"trailLeft", "trailRight"}) {
    SceneObject* t = SceneObject::Create(trailName, container->transform());
    // Character 5 is the first letter after "trail", L or R, and puts each trail at the side of
    // its rear wheel.
    t->transform()->SetLocalPosition({trailName[5] == 'L' ? -0.6f : 0.6f, 0.02f, -0.7f});
    auto* trail = t->Add<engine::Trail>();
    trail->startColor = Color(0.1f, 0.1f, 0.1f, 0.6f);
    trail->startWidth = 0.25f;
    trail->time = 1.5f;
    trail->emitting = false;
  }

  auto* vehicle = root->Add<Vehicle>();
  vehicle->vehicleModel = model->transform();
  vehicle->sphere = sphere;
  vehicle->accelerate = keys.accelerate;
  vehicle->brake = keys.brake;
  vehicle->steerLeft = keys.left;
  vehicle->steerRight = keys.right;
  vehicle->jump = keys.jump;
  // Sits on the same object as the Vehicle whose jumping it controls.
  root->Add<VehicleSurface>();

  // A root object, so the car's turns reach the camera only through VehicleCamera's easing.
  SceneObject* rig = SceneObject::Create(std::string(name) + " Camera Rig");
  // The rig's start pose is its offset from the car (see VehicleCamera); it catches up at once.
  rig->transform()->SetPosition({0, 6, -10});
  rig->transform()->SetEulerAngles({18, 0, 0});
  // The camera has to be the rig's first child, where VehicleCamera expects it.
  SceneObject* cameraGo = SceneObject::Create(std::string(name) + " Camera", rig->transform());
  auto* camera = cameraGo->Add<engine::Camera>();
  camera->fieldOfView = 55;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::FromBytes(150, 196, 232);
  auto* follow = root->Add<VehicleCamera>();
  follow->rig = rig->transform();
  follow->view = view;
  return vehicle;
}

}  // namespace

void BuildArcadePlayground() {
  engine::ConstructionBatch batch;  // every reference is set before the components wake

  SceneObject* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -35, 0});
  sun->Add<engine::Light>();

  Ground("Field", {0, 0, 0}, kFieldHalf, Lit("grass", Color::FromBytes(96, 160, 72)));
  // The patch covers z 13 to 37 and x -12 to 12, so both cars cross it when they drive straight
  // ahead to the crates.
  Ground("Dirt Patch", {0, kDirtLift, 25}, kDirtHalf, Lit("dirt", Color::FromBytes(128, 92, 58)));

  auto crate = Lit("crate", Color::FromBytes(190, 140, 80));
  // The third crate is centred over the first two: it spans x -5.9 to -4.9 and rests 0.4 on each,
  // with its centre one crate height above theirs.
  const Vector3 crates[] = {{-6, 0.5f, 45}, {-4.8f, 0.5f, 45}, {-5.4f, 1.5f, 45}, {6, 0.5f, 50}, {7.2f, 0.5f, 50}};
  for (const Vector3& p : crates) {
    SceneObject* c = Part(PrimitiveType::Cube, crate, nullptr, p, {1, 1, 1}, "Crate");
    c->Add<engine::BoxShape>();
    // Belongs on the same object as the collider, because Vehicle looks for it on the object its
    // trigger meets.
    c->Add<PhysicsObject>();
  }

  // The two cars need different keys and different halves of the screen, as both are driven at the
  // same time.
  Car("Left Car", {-4, 0, 0}, Color::FromBytes(220, 60, 50),
      {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::Space}, VehicleCamera::View::HalfLeft);
  Car("Right Car", {4, 0, 0}, Color::FromBytes(50, 110, 220),
      {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Return},
      VehicleCamera::View::HalfRight);
}

void RegisterArcadeScene() {
  engine::Scenes::Register(kSceneName, [] { BuildArcadePlayground(); });
}

}  // namespace content::arcade
