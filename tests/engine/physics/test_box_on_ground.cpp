// Boxes on heightfields: dropped, tilted or over a spike, a box comes to rest on the ground's
// surface (not in it, not hovering), falls asleep, and hears its contacts, whichever of the two
// was made first.
#include <algorithm>
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace {
using namespace engine;
using physics_test::ContactRecorder;
using physics_test::MakeTerrain;

struct GroundCase {
  const char* name;
  float slope;           // rise per metre along x
  float spike;           // metres the grid point under the box's middle stands above the rest
  float dropTurnDeg;     // the box's turn about z and x when dropped
  bool boxFirst;         // the box is made before the ground
  float restBottomRise;  // expected height of the box's lowest corner above the plain surface at
                         // the box's middle (without a spike)
};

class BoxOnGround : public physics_test::PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

// Lowest of the box's eight corners.
float LowestCorner(const Transform& t, const Vector3& half) {
  float lowest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    lowest = std::min(lowest, t.TransformPoint(local).y);
  }
  return lowest;
}

TEST_P(BoxOnGround, ComesToRestOnTheSurfaceAndSleeps) {
  const GroundCase& c = GetParam();
  // 64 m square, one grid point every 2 m, the middle at x = z = 32.
  auto makeGround = [&] {
    return MakeTerrain(33, 64, 40, [&](float x, float z) {
      float h = 10 + c.slope * (x - 32);
      if (std::fabs(x - 32) < 0.5f && std::fabs(z - 32) < 0.5f) h += c.spike;
      return h / 40;
    });
  };
  auto makeBox = [&] {
    auto* go = SceneObject::Create("Crate");
    go->transform()->SetPositionAndRotation({32, 13, 32}, Quaternion::Euler(c.dropTurnDeg, 0, c.dropTurnDeg));
    go->Add<BoxShape>()->SetSize({1.6f, 1.0f, 1.6f});
    auto* rb = go->Add<RigidBody>();
    rb->SetMass(20);
    return rb;
  };
  RigidBody* box = nullptr;
  if (c.boxFirst) {
    box = makeBox();
    makeGround();
  } else {
    makeGround();
    box = makeBox();
  }
  auto* recorder = box->sceneObject()->Add<ContactRecorder>();
  Run(6.0f);

  const Vector3 p = box->transform()->position();
  EXPECT_NEAR(p.x, 32, 1.0f) << "the box slid away";
  if (c.spike > 0) {
    // Propped on the spike: its tip is at the box's skin, not inside it.
    const Vector3 tip = box->transform()->InverseTransformPoint({32, 10 + c.spike, 32});
    const float inside = std::min({0.8f - std::fabs(tip.x), 0.5f - std::fabs(tip.y), 0.8f - std::fabs(tip.z)});
    EXPECT_LT(inside, 0.05f) << "the spike's tip is " << inside << " m inside the box";
    EXPECT_GT(LowestCorner(*box->transform(), {0.8f, 0.5f, 0.8f}), 10.02f) << "sunk to the plain ground";
  } else {
    const float surface = 10 + c.slope * (p.x - 32);
    const float bottom = LowestCorner(*box->transform(), {0.8f, 0.5f, 0.8f});
    EXPECT_NEAR(bottom - surface, c.restBottomRise, 0.08f) << "bottom at " << bottom << ", surface at " << surface;
  }
  EXPECT_TRUE(box->IsSleeping());
  // Touching the ground at the end (a drop may bounce once or twice on the way).
  EXPECT_GE(recorder->collisionEnter, 1);
  EXPECT_EQ(recorder->collisionEnter - recorder->collisionExit, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxOnGround,
                         ::testing::Values(GroundCase{"Flat", 0, 0, 0, false, 0},               //
                                           GroundCase{"FlatBoxMadeFirst", 0, 0, 0, true, 0},    //
                                           GroundCase{"DroppedOnACorner", 0, 0, 35, false, 0},  //
                                           GroundCase{"Slope", 0.15f, 0, 0, false, -0.12f},     // tilted with the slope
                                           GroundCase{"OnASpike", 0, 0.6f, 0, false, 0}),
                         [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

// Stacks and rows of loose boxes as a level's props stand.
class BoxStacks : public physics_test::PhysicsTest {};

// A wall of brick columns on gently rolling ground (the lowest row on the ground's triangles, the
// rows above on bricks) settles where it was built and falls asleep as a whole.
TEST_F(BoxStacks, AWallOfBricksOnRollingGroundFallsAsleep) {
  physics_test::MakeSineTerrain(65, 128, 20, 0.01f, 40);
  std::vector<engine::RigidBody*> bricks;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      const float x = 60.0f + static_cast<float>(col) * 1.0f;
      const float z = 64.0f;
      auto* go = engine::SceneObject::Create("Brick");
      // Sampled ground height under the wall, plus half a brick per row and a small gap.
      const float ground = 20.0f * (0.5f + 0.01f * std::sin(x * 6.2831853f / 40) * std::cos(z * 6.2831853f / 40));
      go->transform()->SetPosition({x, ground + 0.48f + static_cast<float>(row) * 0.97f, z});
      go->Add<engine::BoxShape>()->SetSize({0.96f, 0.92f, 0.96f});
      auto* rb = go->Add<engine::RigidBody>();
      rb->SetMass(6.0f);
      bricks.push_back(rb);
    }
  std::vector<engine::Vector3> built;
  built.reserve(bricks.size());
  for (engine::RigidBody* b : bricks) built.push_back(b->transform()->position());
  Run(10.0f);
  int awake = 0;
  for (size_t i = 0; i < bricks.size(); ++i) {
    awake += bricks[i]->IsSleeping() ? 0 : 1;
    EXPECT_LT((bricks[i]->transform()->position() - built[i]).magnitude(), 0.25f) << "brick " << i << " moved";
  }
  EXPECT_EQ(awake, 0);
}

// Crates set down on flat ground fall asleep whatever the rounding of their turn. A child of a
// turned group has a world rotation that is a unit quaternion only to float rounding, at some
// turns a little short of one; read back unchanged from the physics it must not be taken for a
// move, which would start the crate afresh every step, drop its contacts and keep it awake.
TEST_F(BoxStacks, CratesAtAnyTurnFallAsleep) {
  MakeTerrain(33, 128, 40, [](float, float) { return 0.25f; });  // flat, 10 m up
  // As a level's props stand: a wall turned about the vertical, its bricks turned a little within.
  engine::SceneObject* group = engine::SceneObject::Create("Crates");
  group->transform()->SetPositionAndRotation({1, 0, 2}, engine::Quaternion::Euler(0, 81.9f, 0));
  // Turns within the group whose world rotation falls short of unit length, and as many that do not.
  const auto turnAt = [](int i) {
    return engine::Quaternion::Euler(0.01f * static_cast<float>(i % 7), 0.37f * static_cast<float>(i),
                                     0.01f * static_cast<float>(i % 5));
  };
  engine::SceneObject* probe = engine::SceneObject::Create("Probe", group->transform());
  std::vector<engine::Quaternion> shortTurns, plainTurns;
  for (int i = 0; i < 4000 && (shortTurns.size() < 24 || plainTurns.size() < 24); ++i) {
    probe->transform()->SetLocalRotation(turnAt(i));
    const engine::Quaternion r = probe->transform()->rotation();
    auto& into = engine::Quaternion::Dot(r, r) < 1.0f - 1e-7f ? shortTurns : plainTurns;
    if (into.size() < 24) into.push_back(turnAt(i));
  }
  engine::Object::DestroyNow(probe);
  ASSERT_EQ(shortTurns.size(), 24u) << "no turns short of unit length to try";
  std::vector<engine::RigidBody*> crates;
  std::vector<bool> isShort;
  for (const auto* turns : {&shortTurns, &plainTurns})
    for (const engine::Quaternion& turn : *turns) {
      const size_t n = crates.size();
      auto* go = engine::SceneObject::Create("Crate", group->transform());
      const size_t row = n / 12, column = n % 12;  // twelve crates a row, 4 m apart
      const float x = 6.0f + 4.0f * static_cast<float>(column), z = 6.0f + 4.0f * static_cast<float>(row);
      go->transform()->SetPosition({x, 10.52f, z});
      go->transform()->SetLocalRotation(turn);
      go->Add<engine::BoxShape>()->SetSize({1.0f, 1.0f, 1.0f});
      auto* rb = go->Add<engine::RigidBody>();
      rb->SetMass(15.0f);
      crates.push_back(rb);
      isShort.push_back(turns == &shortTurns);
    }
  Run(2.0f);
  for (size_t i = 0; i < crates.size(); ++i) {
    SCOPED_TRACE("crate " + std::to_string(i) + (isShort[i] ? ", turn short of unit length" : ""));
    EXPECT_TRUE(crates[i]->IsSleeping());
    EXPECT_NEAR(crates[i]->transform()->position().y, 10.5f, 0.05f) << "resting on the ground";
  }
}

}  // namespace
