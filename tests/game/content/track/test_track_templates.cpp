/*
 * Spawns the track's templates by name and checks the objects they produce: tag, collider, rigid
 * body, height above the origin and whether the car may knock them loose. The fixture empties the
 * global template registry and registers the track's templates again before each test, so a lookup
 * finds just those. One test holds each template against a table row, one follows the placer's
 * default flag names back to the registry, and the last lets physics run to see a crate move and a
 * rock stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/content/track/track_templates.h"
#include "game/driving/player_controls.h"
#include "game/terrain/track_level.h"

using engine::SceneObject;
using Quorvel::Crestrun::TrackLevelPlacer;

class TrackTemplatesTest : public ::testing::Test {
 protected:
  // Clearing comes before registering, so names left by other tests cannot hide a template that is
  // no longer registered.
  void SetUp() override {
    engine::Runtime::Reset();
    engine::TemplateRegistry::Clear();
    RegisterTrackTemplates();
  }
  void TearDown() override {
    engine::TemplateRegistry::Clear();
    engine::Runtime::Reset();
  }
};

TEST_F(TrackTemplatesTest, EveryTemplateBuildsItsKindOfObject) {
  enum class Body { None, Kinematic, Dynamic };
  struct Case {
    const char* name;
    const char* tag;
    bool trigger;
    Body body;        // a rigid body the car can knock over, standing still until hit or not
    bool knockLoose;  // the car's crash rule frees it instead of crashing on it
    float bottom;     // metres: track objects stand on their origin, placer pieces are centred on it
  };
  const Case cases[] = {
      {"Regular_flag", "Untagged", false, Body::Kinematic, true, 0.0f},
      {"Finish_flag", "Untagged", false, Body::Kinematic, true, 0.0f},
      {"LoseCollider", "Lose", true, Body::None, false, 0.0f},
      {"WinCollider", "Finish", true, Body::None, false, 0.0f},
      {"Cone", "Untagged", false, Body::Dynamic, true, 0.0f},
      {"Road_sign", "Untagged", false, Body::Dynamic, true, 0.0f},
      {"Rock", "Untagged", false, Body::None, false, 0.0f},
      {"Crate", "Untagged", false, Body::Dynamic, false, 0.0f},
      {"Brick", "Untagged", false, Body::Dynamic, false, -0.5f},
      {"Barrel", "Untagged", false, Body::Dynamic, false, -0.5f},
      {"Hay_bale", "Untagged", false, Body::Dynamic, false, -0.5f},
      // A rope is tied to the top of its post.
      {"Rope_post", "Untagged", false, Body::Kinematic, false, -1.55f},
      {"Rope_link", "Untagged", false, Body::Dynamic, false, -0.5f},
      {"Snake_head", "Untagged", false, Body::Kinematic, false, -0.5f},
      {"Snake_section", "Untagged", false, Body::Dynamic, false, -0.42f},
  };
  // A template added without a row here fails on the count, so the table has to grow along with
  // it.
  EXPECT_EQ(TrackTemplateNames().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Template* t = engine::TemplateRegistry::Find(c.name);
    ASSERT_NE(t, nullptr);
    SceneObject* go = engine::Spawn(*t);
    ASSERT_NE(go, nullptr);
    // Baked level files name objects by their template.
    EXPECT_EQ(go->name(), c.name);
    EXPECT_EQ(go->layer(), 0);
    EXPECT_EQ(go->tag(), c.tag);
    auto* collider = go->Get<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->isTrigger(), c.trigger);
    auto* body = go->Get<engine::RigidBody>();
    // Checks both ways: a missing body fails, and so does one on an object meant to have none.
    EXPECT_EQ(body != nullptr, c.body != Body::None);
    if (body) {
      EXPECT_EQ(body->isKinematic(), c.body == Body::Kinematic);
      EXPECT_GT(body->mass(), 0.0f);
    }
    EXPECT_EQ(IsLooseProp(*go), c.knockLoose);
    engine::Bounds b = collider->bounds();
    // The bottom may be off by 0.25 m, so a brick with -0.5 passes from -0.75 to -0.25. That is
    // tight enough to tell a centred piece from one standing on its origin.
    EXPECT_NEAR(b.min().y, c.bottom, 0.25f);
    EXPECT_GT(b.max().y - b.min().y, 0.3f);
  }
}

// A level whose placer names no flags uses the placer's default flags.
TEST_F(TrackTemplatesTest, ThePlacersDefaultFlagNamesBuildFlags) {
  // A placer built with no settings still holds its default names, which are what this test is
  // after.
  const TrackLevelPlacer placer;
  for (const engine::TemplateRef& ref : {placer.RegularFlagTemplate, placer.FinishFlagTemplate}) {
    SCOPED_TRACE(ref.name);
    const engine::Template* t = ref.get();
    ASSERT_NE(t, nullptr);
    SceneObject* go = engine::Spawn(*t);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), ref.name);
    EXPECT_NE(engine::TemplateRegistry::Find(go->name()), nullptr) << "a bake writes a name no template has";
  }
}

TEST_F(TrackTemplatesTest, ALooseObstacleIsKnockedAwayWhileARockStays) {
  SceneObject* floor = SceneObject::Create("Floor");
  // The floor is 1 m thick and centred half a metre down, so its top lies at height 0, where the
  // objects stand.
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->Add<engine::BoxShape>()->SetSize({50, 1, 50});
  SceneObject* crate = engine::Spawn(*engine::TemplateRegistry::Find("Crate"));
  SceneObject* rock = engine::Spawn(*engine::TemplateRegistry::Find("Rock"));
  rock->transform()->SetPosition({5, 0, 0});
  // Half a second in steps of 0.02 s lets the crate settle before it is hit.
  engine::Runtime::RunFor(0.5f, 0.02f);
  crate->Get<engine::RigidBody>()->AddForce({400, 0, 0}, engine::ForceKind::Impulse);
  engine::Runtime::RunFor(0.5f, 0.02f);
  EXPECT_GT(crate->transform()->position().x, 1.0f);
  // Exact equality is fair here: the rock has no rigid body, so physics never writes its position.
  EXPECT_EQ(rock->transform()->position(), engine::Vector3(5, 0, 0));
}
