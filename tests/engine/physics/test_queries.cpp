/*
 * Places colliders at known spots, asks the world with rays and overlap spheres, and compares the
 * hits with positions worked out by hand. Most tests query straight after changing a transform, a
 * collider or terrain data, with no step between, so such changes must reach the world by the time
 * of the query. The tests for a sleeping body and for a turning sphere do step once before they
 * cast. Unit boxes reach 0.5 from their centre, which gives most of the expected distances.
 */
#include "engine/physics/mesh_shape.h"
#include "engine/runtime/layer_set.h"
#include "physics_fixture.h"

using namespace engine;
using physics_test::kStep;
using physics_test::PhysicsTest;

namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, RaycastHonoursLayerSetAndMaximumDistance) {
  auto* near = SceneObject::Create("Near");
  near->transform()->SetPosition({0, 0, 5});
  near->Add<BoxShape>();
  near->SetLayer(8);
  auto* far = SceneObject::Create("Far");
  far->transform()->SetPosition({0, 0, 10});
  far->Add<BoxShape>();
  auto* trigger = SceneObject::Create("Trigger");
  trigger->transform()->SetPosition({0, 0, 2});
  trigger->Add<BoxShape>()->SetIsTrigger(true);

  struct Case {
    const char* name;
    float maxDistance;
    int32_t mask;
    // UseGlobal leaves the choice to the global setting, which by default lets triggers be hit;
    // Ignore and Collide decide it for this one call.
    TriggerQuery triggers;
    const char* expected;  // null = no hit
    float distance;
  };
  // notNear has all bits set except that of layer 8, the layer Near is on.
  const int32_t all = Physics::AllLayers, notNear = ~(1 << 8);
  // The boxes stand at z = 2, 5 and 10, so their front faces are at 1.5, 4.5 and 9.5. The limits
  // 4.4 and 4.6 lie just either side of Near's face. The empty mask is paired with Collide, so
  // that the mask alone has to rule out all three boxes.
  const Case cases[] = {
      {"nearest solid", 100, all, TriggerQuery::Ignore, "Near", 4.5f},
      {"trigger hit by default", 100, all, TriggerQuery::UseGlobal, "Trigger", 1.5f},
      {"mask skips a layer", 100, notNear, TriggerQuery::Ignore, "Far", 9.5f},
      {"too short", 4.4f, all, TriggerQuery::Ignore, nullptr, 0},
      {"just long enough", 4.6f, all, TriggerQuery::Ignore, "Near", 4.5f},
      {"empty mask", 100, 0, TriggerQuery::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RayHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(got, c.expected != nullptr);
    // On a miss there is no collider to look at, so the checks on the hit are skipped.
    if (!got) continue;
    EXPECT_EQ(hit.collider->sceneObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    // The normal faces back along the ray, which travels towards +z.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }

  auto all3 = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, all, TriggerQuery::Collide);
  ASSERT_EQ(all3.size(), 3u);
  // The hits are expected nearest first, although Trigger was created last.
  EXPECT_EQ(all3[0].collider->sceneObject()->name(), "Trigger");
  EXPECT_EQ(all3[2].collider->sceneObject()->name(), "Far");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // no direction, no hit
}

TEST_F(Queries, RaysHitAHeightfieldAtItsSampledHeight) {
  auto* go = SineTerrain(65, 128, 20, 0.3f, 40, {-64, -3, -64});
  auto* terrain = go->Get<Terrain>();
  for (int i = 0; i < 200; ++i) {
    // The terrain starts at x = z = -64, and the points keep within 63 of the centre, clear of its
    // edges. A ray of 100 m from y = 50 reaches y = -50, below the whole terrain.
    Vector3 p{Random::Range(-63.0f, 63.0f), 50, Random::Range(-63.0f, 63.0f)};
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(p, Vector3::down(), hit, 100));
    // SampleHeight is measured from the terrain's own base, which lies at y = -3, so the shift is
    // added to get a world height.
    float expected = terrain->SampleHeight(p) - 3.0f;
    ASSERT_NEAR(hit.point.y, expected, 2e-3f) << "at " << p.x << ", " << p.z;
    EXPECT_GT(hit.normal.y, 0.5f);
    EXPECT_EQ(hit.collider, go->Get<TerrainShape>());
  }
}

TEST_F(Queries, WritingHeightsMovesTheCollider) {
  auto* go = SineTerrain(33, 32, 10, 0.0f, 10);  // flat at 5 m
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({16, 50, 16}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
  auto data = go->Get<Terrain>()->terrainData();
  // Heights are fractions of the terrain's 10 m: 0.9 puts the surface at 9 m. The data object is
  // shared with the collider, which must follow without being told.
  data->SetHeights(0, 0, FloatGrid(33, 33, 0.9f));
  ASSERT_TRUE(Physics::Raycast({16, 50, 16}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 9.0f, 1e-3f);
  data->SetSize({64, 10, 64});  // a resize rebuilds the shape
  // x = z = 60 lies outside the old 32 m square, so a hit here is possible only on the rebuilt
  // shape.
  ASSERT_TRUE(Physics::Raycast({60, 50, 60}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 9.0f, 1e-3f);
}

TEST_F(Queries, MeshHitsReportTheirTriangle) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  // Two triangles split the unit square along its x = z diagonal: the first covers x > z and the
  // second z > x. Both are wound so that they face up, towards the rays below.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  auto* go = SceneObject::Create("Floor");
  go->Add<MeshShape>()->SetSharedMesh(mesh);
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({0.8f, 1, 0.2f}, Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  ASSERT_TRUE(Physics::Raycast({0.2f, 1, 0.8f}, Vector3::down(), hit));
  // The index counts triangles, not entries of the index list: the second triangle is 1, not 3.
  EXPECT_EQ(hit.triangleIndex, 1);
}

TEST_F(Queries, RaysSeeMovedAndDisabledColliders) {
  auto* go = SceneObject::Create("Post");
  auto* box = go->Add<BoxShape>();
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
  // No step follows the move, so the next two rays check that the collider has left the origin and
  // can be hit at x = 3 straight away.
  go->transform()->SetPosition({3, 0, 0});
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
  EXPECT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), 10));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::down(), 10));
  auto hits = Physics::OverlapSphere({3, 0, 0}, 1);
  EXPECT_TRUE(hits.empty());
  box->SetEnabled(true);
  EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 1).size(), 1u);
}

// The world refreshes the bounds of awake objects only; moving a sleeping body must still move
// it for queries and contacts.
TEST_F(Queries, RaysFindASleepingBodyWhereItWasMoved) {
  Ground();
  RigidBody* box = Box({0, 0.5f, 0});
  Run(3);
  ASSERT_TRUE(box->IsSleeping());
  box->transform()->SetPosition({6, 0.5f, 0});
  Runtime::Step(kStep);
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, Vector3::down(), hit, 10));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Box");
  // The second half of the check: nothing may be left at the old place, so the ray there goes
  // through to the ground.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Ground");
  Run(3);  // it rests where it was put
  EXPECT_NEAR(box->transform()->position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
}

// A sphere turned about its object's origin stays where it is unless its centre is off that
// origin; rays find it where it is after every turn.
TEST_F(Queries, RaysFindATurningSphereWhereItsCentreIs) {
  struct Case {
    const char* name;
    Vector3 center;  // of the sphere, on its object
  };
  const Case cases[] = {{"centred", {0, 0, 0}}, {"off centre", {2, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    auto* go = SceneObject::Create("Coin");
    auto* sphere = go->Add<SphereShape>();
    sphere->SetRadius(0.5f);
    sphere->SetCenter(c.center);
    sphere->SetIsTrigger(true);
    // Quarter 0 is the unturned start and quarter 4 a full turn back to it. In between, the
    // off-centre sphere moves round a circle of radius 2, while the centred one stays put.
    for (int quarter = 0; quarter <= 4; ++quarter) {
      go->transform()->SetRotation(Quaternion::Euler(0, 90.0f * static_cast<float>(quarter), 0));
      Runtime::Step(kStep);
      const Vector3 at = go->transform()->TransformPoint(c.center);
      RayHit hit;
      // The sphere is a trigger, so the ray has to ask for triggers with Collide. It starts 5 m
      // above the centre and meets the top of the sphere, at its radius of 0.5.
      EXPECT_TRUE(
          Physics::Raycast(at + Vector3{0, 5, 0}, Vector3::down(), hit, 10, Physics::AllLayers, TriggerQuery::Collide))
          << "quarter turn " << quarter;
      EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    }
  }
}

TEST_F(Queries, ScalingAnObjectResizesItsCollider) {
  auto* go = SceneObject::Create("Pillar");
  go->Add<BoxShape>();
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  // The half height goes from 0.5 to 0.5 * 4 = 2, and the object is not moved, so the top face
  // rises to y = 2.
  go->transform()->SetLocalScale({1, 4, 1});
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(go->Get<BoxShape>()->bounds().size().y, 4.0f, 0.1f);
}

}  // namespace
