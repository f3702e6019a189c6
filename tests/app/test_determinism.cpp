// A headless drive is deterministic: the first level driven twice by the built-in driver from a
// fresh install, with the same seed and the same fixed frame time, leaves every rigid body in the
// same place, bit for bit, at every checkpoint. Replays and the ten-level run rely on it; a change
// that lets wall-clock time, container addresses or state left over from an earlier run into the
// simulation fails here, naming the first checkpoint that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "game/autopilot/autopilot.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"

namespace {

constexpr float kStep = 0.02f;       // seconds per frame, the fixed physics step
constexpr int kFramesPerCheck = 50;  // one checkpoint per second of game time
constexpr int kChecks = 30;          // long enough to pass the menu and drive a good way

struct Checkpoint {
  uint64_t hash = 0;
  int bodies = 0;
  int phase = 0;
};

// FNV-1a over the name, position and rotation of every active rigid body in scene order.
Checkpoint Snapshot(const autopilot::Autopilot& driver) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      hash ^= (word >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  };
  const auto bodies = engine::Object::FindAll<engine::RigidBody>();
  for (engine::RigidBody* body : bodies) {
    for (char c : body->sceneObject()->name()) mix(static_cast<unsigned char>(c));
    const engine::Vector3 p = body->transform()->position();
    const engine::Quaternion q = body->transform()->rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(std::bit_cast<uint32_t>(f));
  }
  return {hash, static_cast<int>(bodies.size()), static_cast<int>(driver.phase())};
}

std::vector<Checkpoint> DriveFirstLevel(uint32_t seed) {
  session::StartQuietGame();
  engine::Random::InitState(seed);
  std::vector<Checkpoint> checks;
  engine::ScriptedInput* input = session::OpenFirstLevel(engine::Assets::Root() / "levels");
  if (!input) return checks;
  autopilot::Autopilot driver(*input);
  for (int check = 0; check < kChecks; ++check) {
    for (int frame = 0; frame < kFramesPerCheck; ++frame) {
      driver.BeforeFrame();
      engine::Runtime::Step(kStep);
    }
    checks.push_back(Snapshot(driver));
  }
  engine::Runtime::Reset();
  engine::Input::SetBackend(nullptr);
  engine::Screen::ResetToDefaults();
  MGPCore::Shutdown();
  MGPCore::ClearMemorySink();
  return checks;
}

}  // namespace

TEST(Determinism, TheSameDriveTwiceEndsWithTheSameBodyTransforms) {
  const auto first = DriveFirstLevel(1);
  const auto second = DriveFirstLevel(1);
  ASSERT_EQ(first.size(), static_cast<size_t>(kChecks)) << "the first level did not open";
  ASSERT_EQ(second.size(), first.size());

  // The run is worth comparing only if the car drove: bodies were there and moved.
  EXPECT_GT(first.back().bodies, 0);
  const bool drove = std::any_of(first.begin(), first.end(), [](const Checkpoint& c) {
    return c.phase == static_cast<int>(autopilot::Autopilot::Phase::Driving);
  });
  EXPECT_TRUE(drove) << "the driver never reached the road";
  EXPECT_NE(first.front().hash, first.back().hash);

  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].bodies, second[i].bodies) << "body count differs after " << i + 1 << " s";
    ASSERT_EQ(first[i].hash, second[i].hash) << "body transforms differ after " << i + 1 << " s";
  }
}
