/*
 * Checks the exact points and triangle indexes generated for circles and cylinders, then that
 * position, rotation and scale locks put back the local values they cached. The cylinder tests
 * share one vertex layout: the top cap's centre and ring, then the bottom cap's centre and ring,
 * which the index lists address by number. The lock tests depend on order, because a lock takes
 * its value when it is added and keeps it until UpdateCached is called.
 */
#include <vector>

#include "engine/runtime/scene_object.h"
#include "framework_fixture.h"
#include "game/framework/lock_components.h"
#include "game/framework/shape_generators.h"

using namespace Zestkit::Graphics::Utilities;
using namespace Zestkit::Editing::Components;
using engine::Vector3;

TEST(ShapeGeneratorsTest, CirclePointsStartAtMinusZAndUseHalfTheRadius) {
  EXPECT_EQ(GenerateCirclePoints::CircumfranceOnly(2, {0, 0, 0}, 4),
            (std::vector<Vector3>{{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
  // The centre comes first and is not counted as a step. A size of 4 puts the two ring points 2
  // either side of z = 3, at z 1 and z 5.
  EXPECT_EQ(GenerateCirclePoints::WithCenter(4, {1, 2, 3}, 2), (std::vector<Vector3>{{1, 2, 3}, {1, 2, 1}, {1, 2, 5}}));
  EXPECT_TRUE(GenerateCirclePoints::CircumfranceOnly(1, {}, 0).empty());
}

TEST(ShapeGeneratorsTest, CylinderPointsStackTwoCentredRings) {
  const std::vector<Vector3> p = GenerateCylinderPoints::Perform(2, 4);
  // Four steps give two rings of 4 plus two centres, so 10 points: the top cap fills 0 to 4 and
  // the bottom cap 5 to 9.
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0], Vector3(0, 1, 0));
  EXPECT_EQ(p[1], Vector3(0, 1, -1));
  EXPECT_EQ(p[5], Vector3(0, -1, 0));
  EXPECT_EQ(p[6], Vector3(0, -1, -1));
  EXPECT_EQ(p[9], Vector3(1, -1, 0));
}

TEST(ShapeGeneratorsTest, CylinderIndexesOfThreeSteps) {
  const std::vector<int> idx = GenerateCylinderIndexes::Perform(3);
  // Three steps give 3 top, 3 bottom and 2 * 3 side triangles: 12 * 3 = 36 indexes.
  ASSERT_EQ(idx.size(), 36u);
  auto tri = [&](int k) { return std::vector<int>(idx.begin() + 3 * k, idx.begin() + 3 * k + 3); };
  // With three steps the top centre is 0 and its ring 1 to 3, while the bottom centre is 4 and its
  // ring 5 to 7. Fans wrap at the seam, as in {0, 3, 1}.
  const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1},  // top cap
                                                  {4, 6, 5}, {4, 7, 6}, {4, 5, 7},  // bottom cap, opposite winding
                                                  {5, 1, 3}, {5, 3, 7}, {6, 2, 1},
                                                  {6, 1, 5}, {7, 3, 2}, {7, 2, 6}};  // sides
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tri(k), expected[static_cast<size_t>(k)]);
  }
  // Every index addresses one of the 2n + 2 points.
  for (int i : GenerateCylinderIndexes::Perform(16)) EXPECT_TRUE(i >= 0 && i < 34);
}

class LocksTest : public FrameworkTest {};

TEST_F(LocksTest, LocksRestoreTheirCachedLocalValue) {
  auto* go = engine::SceneObject::Create("locked");
  go->transform()->SetLocalPosition({1, 2, 3});
  go->transform()->SetLocalEulerAngles({0, 45, 0});
  go->transform()->SetLocalScale({2, 2, 2});
  auto* pos = go->Add<PositionLock>();
  auto* rot = go->Add<RotationLock>();
  auto* sca = go->Add<ScaleLock>();
  go->transform()->SetLocalPosition({9, 9, 9});
  go->transform()->SetLocalEulerAngles({10, 0, 0});
  go->transform()->SetLocalScale({1, 1, 1});
  for (ILockComponent* lock : std::vector<ILockComponent*>{pos, rot, sca}) lock->PerformLock();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(go->transform()->localEulerAngles(), Vector3(0, 45, 0));
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));

  go->transform()->SetLocalPosition({4, 5, 6});
  // Without this refresh the next PerformLock would bring back (1, 2, 3) from when the lock was
  // added.
  pos->UpdateCached();
  go->transform()->SetLocalPosition({0, 0, 0});
  pos->PerformLock();
  EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 5, 6));
}

TEST_F(LocksTest, LocksCacheInAuthoringModeToo) {
  // The mode is switched before the lock is added, so the value has to be cached on a path that
  // also runs while authoring.
  engine::Runtime::Reset(true);
  auto* go = engine::SceneObject::Create("locked");
  go->transform()->SetLocalPosition({1, 2, 3});
  auto* pos = go->Add<PositionLock>();
  EXPECT_EQ(pos->Position, Vector3(1, 2, 3));
}

TEST(LockTypeTest, FlagsCombine) {
  using Zestkit::Editing::Enums::LockType;
  EXPECT_EQ(LockType::Position | LockType::Rotation | LockType::Scale, LockType::All);
  EXPECT_TRUE(Zestkit::Editing::Enums::HasFlag(LockType::All, LockType::Rotation));
  EXPECT_FALSE(Zestkit::Editing::Enums::HasFlag(LockType::Position, LockType::Scale));
}
