#include "game/content/cars/car_templates.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/model.h"
#include "engine/assets/model_object.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/wheel.h"
#include "game/content/cars/upgrade_animator_relay.h"
#include "game/driving/cam_col.h"
#include "game/driving/landing_bump.h"
#include "game/driving/player_controls.h"
#include "game/driving/trigger_helper.h"
#include "game/progression/performance_tune_area.h"

using engine::Color;
using engine::PrimitiveType;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace cars {

namespace {

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// Body dimensions, metres, in the car's frame (x right, y up, z forward; the root sits at the
// wheel mounts, about 0.55 m above the ground at rest).
constexpr Vector3 kBodySize{1.8f, 0.6f, 4.0f};
constexpr Vector3 kBodyCenter{0, 0.25f, 0};
constexpr Vector3 kCenterOfMass{0, -0.1f, 0};
constexpr float kWheelX = 0.8f;
constexpr float kWheelZ = 1.3f;

engine::ParticleSystem* MakeBurst(const char* name, Transform* parent, const Vector3& at, const Color& color,
                                  int count) {
  SceneObject* go = SceneObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));  // emit upwards
  auto* ps = go->Add<engine::ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.loop = false;
  ps->main.duration = 1.0f;
  ps->main.startColor = color;
  ps->main.gravityModifier = 0.5f;
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts = {{0.0f, count}};
  ps->shape.angle = 35.0f;
  return ps;
}

engine::Wheel* AddWheel(SceneObject* car, const Vector3& mount, const engine::Model* model) {
  const char* corner = mount.z > 0 ? (mount.x < 0 ? "FL" : "FR") : (mount.x < 0 ? "RL" : "RR");
  SceneObject* w = SceneObject::Create(std::string("Wheel") + corner, car->transform());
  w->transform()->SetLocalPosition(mount);
  auto* wheel = w->Add<engine::Wheel>();
  // The wheel's pose (spin and steer) is written on its model each step, rim included.
  const int node = model ? model->Find(std::string("Wheel_") + corner) : -1;
  SceneObject* visual = node >= 0 ? engine::SpawnModelNode(*model, node, car->transform()) : nullptr;
  if (!visual) {
    visual = SceneObject::Create("WheelModel", car->transform());
    SceneObject* tyre =
        engine::CreatePrimitive(PrimitiveType::Cylinder, Color{0.12f, 0.12f, 0.12f, 1}, "Tyre", visual->transform());
    tyre->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));  // the axle along x
    tyre->transform()->SetLocalScale({2 * wheel->radius, 0.25f, 2 * wheel->radius});
  }
  wheel->wheelModel = visual->transform();
  return wheel;
}

// The body rides on the springs: it sinks with the wheels' mean compression and leans with the
// differences between front and rear (pitch) and left and right (roll).
class BodyOnSprings : public engine::Script {
 public:
  std::vector<engine::Ref<engine::Wheel>> wheels;  // FL, FR, RL, RR
  Vector3 rest;                                    // the body's local position at rest

  void OnLateFrame() override {
    if (wheels.size() != 4) return;
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
      engine::Wheel* w = wheels[i].get();
      c[i] = w ? w->compression() : 0.0f;
    }
    const float mean = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    const float pitch = ((c[0] + c[1]) - (c[2] + c[3])) * 0.5f;  // metres, front lower when positive
    const float roll = ((c[0] + c[2]) - (c[1] + c[3])) * 0.5f;   // metres, left lower when positive
    Transform* t = transform();
    t->SetLocalPosition(rest + Vector3{0, (mean - kRestCompression) * 0.5f, 0});
    t->SetLocalRotation(
        engine::Quaternion::Euler(std::clamp(pitch * 12.0f, -4.0f, 4.0f), 0, std::clamp(-roll * 14.0f, -4.0f, 4.0f)));
  }

 private:
  static constexpr float kRestCompression = 0.12f;  // metres of spring travel at rest, about
};

// A looping emitter that a script throttles: dust behind the wheels, exhaust puffs.
engine::ParticleSystem* MakeTrail(const char* name, Transform* parent, const Vector3& at, const Color& color,
                                  engine::MinMaxFloat size, engine::MinMaxFloat life) {
  SceneObject* go = SceneObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(engine::Quaternion::Euler(-60, 180, 0));  // up and backwards
  auto* ps = go->Add<engine::ParticleSystem>();
  ps->main.loop = true;
  ps->main.startColor = color;
  ps->main.startSize = size;
  ps->main.startLifetime = life;
  ps->main.startSpeed = {0.6f, 1.6f};
  ps->main.gravityModifier = -0.02f;
  ps->main.maxParticles = 120;
  ps->emission.rateOverTime = 0.0f;
  ps->shape.angle = 30.0f;
  ps->shape.radius = 0.25f;
  ps->overLifetime.colorEnabled = true;
  ps->overLifetime.endColor = Color{color.r, color.g, color.b, 0.0f};
  ps->overLifetime.sizeEnabled = true;
  ps->overLifetime.endSizeMultiplier = 1.8f;
  return ps;
}

// Dust from the rear wheels by speed and sideways slip while they touch the ground, and a puff
// from the exhaust now and then, more under throttle.
class DriveEffects : public engine::Script {
 public:
  std::vector<engine::Ref<engine::Wheel>> wheels;  // FL, FR, RL, RR
  engine::Ref<engine::ParticleSystem> dustLeft, dustRight, exhaust;
  engine::Ref<engine::RigidBody> body;

  void OnFrame() override {
    engine::RigidBody* rb = body.get();
    const float speed = rb ? rb->velocity().magnitude() : 0.0f;
    for (size_t i = 2; i < 4 && i < wheels.size(); ++i) {
      engine::Wheel* w = wheels[i].get();
      engine::ParticleSystem* dust = (i == 2 ? dustLeft : dustRight).get();
      if (!w || !dust) continue;
      engine::WheelContact hit;
      const bool touching = w->GetGroundHit(hit);
      const float slip = touching ? std::fabs(hit.sidewaysSlip) + 0.25f * std::fabs(hit.forwardSlip) : 0.0f;
      dust->emission.rateOverTime = touching ? std::min(speed * 0.5f + slip * 8.0f, 35.0f) : 0.0f;
    }
    if (engine::ParticleSystem* puff = exhaust.get()) {
      engine::Wheel* rear = wheels.size() == 4 ? wheels[2].get() : nullptr;
      const float torque = rear ? std::fabs(rear->motorTorque) : 0.0f;
      puff->emission.rateOverTime = 2.0f + std::min(torque * 0.02f, 10.0f);
    }
  }
};

TriggerHelper* AddRelay(const char* name, SceneObject* car) {
  SceneObject* go = SceneObject::Create(name, car->transform());
  return go->Add<TriggerHelper>();
}

engine::BoxShape* AddTriggerBox(SceneObject* go, const Vector3& center, const Vector3& size) {
  auto* box = go->Add<engine::BoxShape>();
  box->SetCenter(center);
  box->SetSize(size);
  box->SetIsTrigger(true);
  return box;
}

}  // namespace

const std::vector<CarLook>& Roster() {
  static const std::vector<CarLook> roster = {
      {"Car_Rookie", Hex("#E94B3C"), Hex("#F4F4F4"), 1200.0f, "models/cars/car_rookie.glb"},
      {"Car_Scout", Hex("#2E86DE"), Hex("#DDE6F0"), 1150.0f, "models/cars/car_scout.glb"},
      {"Car_Ranger", Hex("#27AE60"), Hex("#1E2A20"), 1300.0f, "models/cars/car_ranger.glb"},
      {"Car_Raptor", Hex("#F39C12"), Hex("#222222"), 1250.0f, "models/cars/car_raptor.glb"},
      {"Car_Summit", Hex("#8E44AD"), Hex("#F1E9F7"), 1350.0f, "models/cars/car_summit.glb"},
  };
  return roster;
}

SceneObject* BuildCar(const CarLook& look) {
  engine::ConstructionBatch batch;
  SceneObject* car = SceneObject::Create(look.templateName);
  // The coin relays pay only bodies with this tag: the car's, never a tumbling prop's.
  car->SetTag("Player");

  auto* body = car->Add<engine::RigidBody>();
  body->SetMass(look.mass);
  body->SetDrag(0.05f);
  auto* hull = car->Add<engine::BoxShape>();
  hull->SetSize(kBodySize);
  hull->SetCenter(kBodyCenter);
  body->SetCenterOfMass(kCenterOfMass);
  const std::shared_ptr<const engine::Model> model = look.model.empty() ? nullptr : engine::Models::TryGet(look.model);
  std::vector<engine::Ref<engine::Wheel>> wheels;
  for (const Vector3& m : {Vector3{-kWheelX, 0, kWheelZ}, Vector3{kWheelX, 0, kWheelZ}, Vector3{-kWheelX, 0, -kWheelZ},
                           Vector3{kWheelX, 0, -kWheelZ}})
    wheels.emplace_back(AddWheel(car, m, model.get()));
  auto* vehicle = car->Add<engine::VehicleController>();

  // Visuals: a body that punches on upgrades and rides on the springs. The springs move a holder
  // and the punches scale the body inside it, so neither undoes the other.
  SceneObject* springs = SceneObject::Create("Suspension", car->transform());
  auto* ride = springs->Add<BodyOnSprings>();
  ride->wheels = wheels;
  SceneObject* visual = SceneObject::Create("Body", springs->transform());
  const int bodyNode = model ? model->Find("Body") : -1;
  if (bodyNode >= 0) {
    SceneObject* shape = engine::SpawnModelNode(*model, bodyNode, visual->transform());
    shape->SetName("Shape");
  } else {
    SceneObject* shell = engine::CreatePrimitive(PrimitiveType::Cube, look.body, "Shell", visual->transform());
    shell->transform()->SetLocalPosition({0, 0.3f, 0});
    shell->transform()->SetLocalScale({1.8f, 0.5f, 4.0f});
    SceneObject* cabin = engine::CreatePrimitive(PrimitiveType::Cube, look.cabin, "Cabin", visual->transform());
    cabin->transform()->SetLocalPosition({0, 0.78f, -0.2f});
    cabin->transform()->SetLocalScale({1.4f, 0.45f, 1.8f});
  }
  auto* bodyAnimator = visual->Add<engine::Animator>();
  for (const char* trigger : UpgradeAnimatorRelay::kTriggers) {
    auto* punch = visual->Add<engine::TriggerPunch>();
    punch->trigger = trigger;
    punch->punch = {0.15f, 0.25f, 0.1f};
  }
  car->Add<engine::Animator>();
  car->Add<UpgradeAnimatorRelay>()->bodyAnimator = bodyAnimator;

  auto* effects = car->Add<DriveEffects>();
  effects->wheels = wheels;
  effects->body = body;
  const Color dust{0.79f, 0.70f, 0.54f, 0.45f};
  effects->dustLeft =
      MakeTrail("DustLeft", car->transform(), {-kWheelX, -0.55f, -kWheelZ - 0.2f}, dust, {0.2f, 0.35f}, {0.5f, 0.9f});
  effects->dustRight =
      MakeTrail("DustRight", car->transform(), {kWheelX, -0.55f, -kWheelZ - 0.2f}, dust, {0.2f, 0.35f}, {0.5f, 0.9f});
  effects->exhaust =
      MakeTrail("Exhaust", car->transform(), {0.45f, -0.15f, -2.15f}, Hex("#9AA0A8"), {0.12f, 0.2f}, {0.4f, 0.7f});

  auto* bump = car->Add<LandingBump>();
  bump->wheels = wheels;
  bump->body = body;

  // Trigger relays: around the whole car, and on the roof and the nose.
  TriggerHelper* main = AddRelay("TriggerMain", car);
  AddTriggerBox(main->sceneObject(), {0, 0.35f, 0}, {2.2f, 1.4f, 4.6f});
  TriggerHelper* lose = AddRelay("TriggerCrash", car);
  AddTriggerBox(lose->sceneObject(), {0, 1.12f, -0.2f}, {1.4f, 0.3f, 1.6f});
  AddTriggerBox(lose->sceneObject(), {0, 0.4f, 2.15f}, {1.6f, 0.35f, 0.3f});

  // What tune areas on the road react to: a volume on their layer (when the game has named it).
  if (const int tuning = engine::LayerSet::NameToLayer(PerformanceTuneArea::kLayerName); tuning >= 0) {
    SceneObject* sensor = SceneObject::Create("TuningSensor", car->transform());
    sensor->SetLayer(tuning);
    AddTriggerBox(sensor, {0, 0.35f, 0}, {1.8f, 1.0f, 4.0f});
  }

  // The camera target that follow cameras and camera boxes track.
  SceneObject* camTarget = SceneObject::Create("CamTarget", car->transform());
  camTarget->transform()->SetLocalPosition({0, 1.0f, 0});
  auto* camSphere = camTarget->Add<engine::SphereShape>();
  camSphere->SetRadius(0.3f);
  camSphere->SetIsTrigger(true);
  camTarget->Add<CamCol>();

  // Finish camera: a rig that swings a camera round the stopped car.
  SceneObject* finishCam = SceneObject::Create("FinishCam", car->transform());
  SceneObject* rig = SceneObject::Create("Rig", finishCam->transform());
  SceneObject* view = SceneObject::Create("FinishView", rig->transform());
  view->transform()->SetLocalPosition({0, 2.5f, 7.0f});
  auto* vcam = view->Add<engine::VirtualCamera>();
  vcam->priority = 100;
  vcam->SetLookAt(car->transform());
  vcam->positionDamping = 0.0f;

  auto* controls = car->Add<PlayerControls>();
  controls->m_vehicle = vehicle;
  controls->_triggerHelper = main;
  controls->_triggerHelperLose = lose;
  controls->FinishCam = finishCam;
  controls->_rotateFinishCamera = rig->transform();
  controls->_timeToRotateFinishCamera = 3.0f;
  controls->_powerUpgradeFX = MakeBurst("PowerUpgradeFX", car->transform(), {0, 0.6f, -2.0f}, Hex("#FF7A1A"), 40);
  controls->_suspUpgradeFX = MakeBurst("GripUpgradeFX", car->transform(), {0, 0.0f, 0}, Hex("#3DDC84"), 40);
  controls->_steerUpgradeFX = MakeBurst("SteerUpgradeFX", car->transform(), {0, 0.4f, 2.0f}, Hex("#4FC3F7"), 40);
  controls->_finishParticles = {
      MakeBurst("FinishConfettiLeft", car->transform(), {-1.5f, 0.5f, 0}, Hex("#FFD54F"), 80),
      MakeBurst("FinishConfettiRight", car->transform(), {1.5f, 0.5f, 0}, Hex("#FF4081"), 80)};
  return car;
}

void RegisterCarTemplates() {
  for (const CarLook& look : Roster()) {
    engine::Template t;
    t.name = look.templateName;
    t.build = [look] { return BuildCar(look); };
    engine::TemplateRegistry::Register(t);
  }
}

}  // namespace cars
