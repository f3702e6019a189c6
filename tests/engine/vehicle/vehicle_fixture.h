#pragma once
// Shared set-up for the vehicle suites: a 1200 kg car with four wheels on a generated terrain
// (flat, or sine hills), stepped at 50 physics steps per second, one per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/wheel.h"
#include "tests/engine/physics/physics_fixture.h"

namespace vehicle_test {

constexpr float kStep = 0.02f;
constexpr float kTerrainSize = 1000.0f;  // metres
constexpr float kTerrainHeight = 20.0f;  // metres

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(99);
    m_terrain = nullptr;
    m_savedStep = engine::Time::fixedDeltaTime;
    engine::Time::fixedDeltaTime = kStep;
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Time::fixedDeltaTime = m_savedStep;
  }

  // Terrain with its origin corner at (-500, 0, -500); heights are 10 m + amplitude × 20 m ×
  // sin(2πx/λ) cos(2πz/λ). Amplitude 0 is flat.
  static std::shared_ptr<engine::TerrainData> MakeTerrain(float amplitude, float wavelength = 60.0f,
                                                          int resolution = 257) {
    engine::SceneObject* go = physics_test::MakeSineTerrain(resolution, kTerrainSize, kTerrainHeight, amplitude,
                                                            wavelength, {-kTerrainSize / 2, 0, -kTerrainSize / 2});
    m_terrain = go->Get<engine::Terrain>();
    return m_terrain->terrainData();
  }

  static float GroundAt(float x, float z) { return m_terrain ? m_terrain->SampleHeight({x, 0, z}) : 0.0f; }

  // A car whose wheel mounts sit 0.55 m above the ground at (x, z), facing +z.
  static engine::VehicleController* MakeCar(float x = 0.0f, float z = -400.0f) {
    auto* car = engine::SceneObject::Create("Car");
    car->transform()->SetPosition({x, GroundAt(x, z) + 0.55f, z});
    auto* rb = car->Add<engine::RigidBody>();
    rb->SetMass(1200.0f);
    rb->SetDrag(0.05f);
    auto* body = car->Add<engine::BoxShape>();
    body->SetSize({1.8f, 0.6f, 4.0f});
    body->SetCenter({0, 0.25f, 0});
    rb->SetCenterOfMass({0, -0.1f, 0});
    const engine::Vector3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (const engine::Vector3& m : mounts) {
      auto* w = engine::SceneObject::Create("Wheel", car->transform());
      w->transform()->SetLocalPosition(m);
      w->Add<engine::Wheel>();
    }
    return car->Add<engine::VehicleController>();
  }

  static void Run(float seconds, const std::function<void()>& eachStep = {}) {
    int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      engine::Runtime::Step(kStep);
      if (eachStep) eachStep();
    }
  }

  static float Upright(engine::VehicleController* car) {
    return engine::Vector3::Dot(car->transform()->up(), engine::Vector3::up());
  }

  // Steps until pred() holds or maxSeconds pass; returns whether it held.
  static bool RunUntil(const std::function<bool()>& pred, float maxSeconds,
                       const std::function<void()>& eachStep = {}) {
    int steps = static_cast<int>(std::lround(maxSeconds / kStep));
    for (int i = 0; i < steps; ++i) {
      if (eachStep) eachStep();
      engine::Runtime::Step(kStep);
      if (pred()) return true;
    }
    return false;
  }

  // Measures the highest forward speed (km/h) in `seconds` of full throttle.
  static float TopSpeed(engine::VehicleController* car, float seconds) {
    float best = 0.0f;
    car->throttleInput = 1.0f;
    Run(seconds, [&] { best = std::max(best, car->speed()); });
    return best;
  }

 private:
  float m_savedStep = 0.02f;
  static inline engine::Terrain* m_terrain = nullptr;
};

}  // namespace vehicle_test
