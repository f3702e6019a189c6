#pragma once
// Shared set-up for the physics suites: a clean runtime with 50 physics steps per second, one
// fixed step per Step(), and helpers that build ground, boxes and contact recorders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace physics_test {

constexpr float kStep = 0.02f;

// Counts the contact callbacks its object receives.
class ContactRecorder : public engine::Script {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  std::vector<engine::Collision> enters;
  std::vector<std::string> triggerOthers;
  void OnTriggerBegin(engine::Collider& other) override {
    ++triggerEnter;
    triggerOthers.push_back(other.sceneObject()->name());
  }
  void OnTriggerHold(engine::Collider&) override { ++triggerStay; }
  void OnTriggerEnd(engine::Collider&) override { ++triggerExit; }
  void OnContactBegin(const engine::Collision& c) override {
    ++collisionEnter;
    enters.push_back(c);
  }
  size_t lastStayPoints = 0;  // contact points of the latest stay callback
  void OnContactHold(const engine::Collision& c) override {
    ++collisionStay;
    lastStayPoints = c.contacts.size();
  }
  void OnContactEnd(const engine::Collision&) override { ++collisionExit; }
};

// A terrain of size × height × size metres, origin corner at `origin`, whose height at each grid
// point (x, z metres from that corner) is `heightAt(x, z)` as a fraction of `height`.
inline engine::SceneObject* MakeTerrain(int resolution, float size, float height,
                                        const std::function<float(float x, float z)>& heightAt,
                                        const engine::Vector3& origin = {}) {
  auto data = std::make_shared<engine::TerrainData>();
  data->SetHeightmapResolution(resolution);
  data->SetSize({size, height, size});
  engine::FloatGrid grid(resolution, resolution);
  const float cell = size / static_cast<float>(resolution - 1);
  for (int r = 0; r < resolution; ++r)
    for (int c = 0; c < resolution; ++c) grid(r, c) = heightAt(c * cell, r * cell);
  data->SetHeights(0, 0, grid);
  auto* go = engine::SceneObject::Create("Terrain");
  go->transform()->SetPosition(origin);
  go->Add<engine::Terrain>()->SetTerrainData(data);
  go->Add<engine::TerrainShape>()->SetTerrainData(data);
  return go;
}

// A terrain with gentle sine hills of the given amplitude (fraction of height) and wavelength
// (metres).
inline engine::SceneObject* MakeSineTerrain(int resolution, float size, float height, float amplitude, float wavelength,
                                            const engine::Vector3& origin = {}) {
  return MakeTerrain(
      resolution, size, height,
      [=](float x, float z) {
        return 0.5f + amplitude * std::sin(x * 6.2831853f / wavelength) * std::cos(z * 6.2831853f / wavelength);
      },
      origin);
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(1234);
    m_savedStep = engine::Time::fixedDeltaTime;
    engine::Time::fixedDeltaTime = kStep;
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Time::fixedDeltaTime = m_savedStep;
  }

  // Runs `seconds` of frames, one physics step each.
  static void Run(float seconds) {
    int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) engine::Runtime::Step(kStep);
  }

  // A static 40 × 1 × 40 m slab whose top face is at y = top.
  static engine::SceneObject* Ground(float top = 0.0f, const std::string& name = "Ground") {
    auto* go = engine::SceneObject::Create(name);
    go->transform()->SetPosition({0, top - 0.5f, 0});
    go->Add<engine::BoxShape>()->SetSize({40, 1, 40});
    return go;
  }

  static engine::RigidBody* Box(const engine::Vector3& pos, const std::string& name = "Box", float mass = 1.0f) {
    auto* go = engine::SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    go->Add<engine::BoxShape>();
    auto* rb = go->Add<engine::RigidBody>();
    rb->SetMass(mass);
    return rb;
  }

  static engine::SceneObject* SineTerrain(int resolution, float size, float height, float amplitude, float wavelength,
                                          const engine::Vector3& origin = {}) {
    return MakeSineTerrain(resolution, size, height, amplitude, wavelength, origin);
  }

 private:
  float m_savedStep = 0.02f;
};

}  // namespace physics_test
