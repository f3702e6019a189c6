#pragma once
// Shared set-up of the driving suites: scripted touches, a recording haptics backend, one physics
// step per frame (50 frames per second), and builders for the pieces of a level: the touch
// listener with its camera, the HUD canvas with the joystick, ground, and the real car template;
// a recorder of the listener's touch events, and a car ready to drive on flat ground.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/audio/haptics_service.h"
#include "game/content/cars/car_templates.h"
#include "game/debug/data_holder.h"
#include "game/driving/input_listener.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "tests/engine/physics/physics_fixture.h"

namespace driving_test {

constexpr float kStep = 0.02f;  // seconds per frame and per physics step

class DrivingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(2024);
    engine::Preferences::UseMemory();
    auto input = std::make_unique<engine::ScriptedInput>();
    touches = input.get();
    engine::Input::SetBackend(std::move(input));
    tuning = std::make_shared<ScriptableGeneralData>();
    DataHolder::Data = tuning;
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Input::SetBackend(nullptr);
  }

  // The touch listener on a main camera looking down the track from behind.
  InputListener* MakeListener() {
    auto* go = engine::SceneObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 6, -10});
    go->transform()->LookAt({0, 0, 10});
    go->Add<engine::Camera>();
    return go->Add<InputListener>();
  }

  // A HUD canvas of the screen's size (1280 x 720 canvas units) with the joystick on it.
  Joystick* MakeJoystick() {
    engine::SceneObject* canvas = engine::SceneObject::CreateUI("HUD");
    canvas->Add<engine::Canvas>();
    return Joystick::Create(canvas->transform());
  }

  // A haptics service with a recorder behind it.
  engine::HapticsRecorder& MakeHaptics() {
    engine::SceneObject::Create("Haptics")->Add<HapticsService>();
    return engine::Haptics::UseRecorder();
  }

  // Terrain 1000 m square centred on the origin; heights 10 m + amplitude x 20 m x cos(2 pi z / 80),
  // z from the terrain's corner.
  static engine::Terrain* MakeTerrain(float amplitude = 0.0f) {
    engine::SceneObject* go = physics_test::MakeTerrain(
        257, 1000.0f, 20.0f,
        [amplitude](float, float z) { return 0.5f + amplitude * std::cos(z * 6.2831853f / 80.0f); }, {-500, -10, -500});
    return go->Get<engine::Terrain>();
  }

  static float GroundAt(float x, float z) {
    engine::Terrain* t = engine::Terrain::activeTerrain();
    return t ? t->SampleHeight({x, 0, z}) + t->transform()->position().y : 0.0f;
  }

  // The first roster car, its wheel mounts 0.55 m above the ground at (x, z), facing +z.
  static PlayerControls* MakeCar(float x = 0.0f, float z = 0.0f, float yaw = 0.0f, float height = 0.55f) {
    engine::SceneObject* car = cars::BuildCar(cars::Roster().front());
    car->transform()->SetPositionAndRotation({x, GroundAt(x, z) + height, z}, engine::Quaternion::Euler(0, yaw, 0));
    return car->Get<PlayerControls>();
  }

  // A box on the default layer, untagged unless told; static unless given a body.
  static engine::SceneObject* MakeBox(const std::string& name, const engine::Vector3& at, const engine::Vector3& size,
                                      const std::string& tag = "Untagged", bool trigger = false) {
    auto* go = engine::SceneObject::Create(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    auto* box = go->Add<engine::BoxShape>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }

  static void Run(float seconds, const std::function<void()>& eachFrame = {}) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) {
      engine::Runtime::Step(kStep);
      if (eachFrame) eachFrame();
    }
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Step(kStep);
  }

  static bool RunUntil(const std::function<bool()>& pred, float maxSeconds,
                       const std::function<void()>& eachFrame = {}) {
    const int frames = static_cast<int>(std::lround(maxSeconds / kStep));
    for (int i = 0; i < frames; ++i) {
      engine::Runtime::Step(kStep);
      if (eachFrame) eachFrame();
      if (pred()) return true;
    }
    return false;
  }

  engine::ScriptedInput* touches = nullptr;
  std::shared_ptr<ScriptableGeneralData> tuning;
};

// Records the touch listener's begin ('B'), hold ('H') and end ('E') events with where they were
// raised and whether the finger counted as down while each was raised.
class TouchEventsTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    m_ids = {InputListener::TouchScreen.Add([this](engine::Vector3 p) { Record('B', p); }),
             InputListener::HoldScreen.Add([this](engine::Vector3 p) { Record('H', p); }),
             InputListener::ReleaseScreen.Add([this](engine::Vector3 p) { Record('E', p); })};
  }
  void TearDown() override {
    InputListener::TouchScreen.Remove(m_ids[0]);
    InputListener::HoldScreen.Remove(m_ids[1]);
    InputListener::ReleaseScreen.Remove(m_ids[2]);
    DrivingTest::TearDown();
  }

  // The kinds of the events so far, in order, e.g. "BHHE".
  std::string Kinds() const {
    std::string s;
    for (const Event& e : events) s += e.kind;
    return s;
  }

  struct Event {
    char kind;
    engine::Vector3 position;
    bool mouseDownDuring;
  };
  std::vector<Event> events;

 private:
  void Record(char kind, const engine::Vector3& p) { events.push_back({kind, p, InputListener::mouseDown}); }

  std::vector<uint64_t> m_ids;
};

// The touch listener, the joystick and the first roster car resting on flat ground.
class CarOnFlatGroundTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    MakeTerrain();
    MakeListener();
    MakeJoystick();
    car = MakeCar();
    vehicle = car->m_vehicle.get();
    Run(0.5f);  // settle on the springs
  }

  PlayerControls* car = nullptr;
  engine::VehicleController* vehicle = nullptr;
  engine::Task<PlayerResult> drive;
};

}  // namespace driving_test
