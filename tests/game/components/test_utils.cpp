/*
 * Checks small helpers: points along a list, random draws, number ranges, and spawning and
 * despawning with and without a pool. Random helpers are drawn from many times, to check the
 * bounds on each draw and, where it matters, whether an end value turned up. Some bad inputs must
 * yield a fallback plus a logged error, which a LogCapture created before the call picks up. The
 * spawn tests share one template, whose name is also the key of its pool.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "components_fixture.h"
#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "game/components/object_pool.h"
#include "game/components/ranges.h"
#include "game/components/utils.h"

using engine::SceneObject;
using engine::Vector3;
using Zestkit::Data::Interval;
using Zestkit::Data::RandomFloat;
using Zestkit::Data::RandomInt;
using Zestkit::Data::Range;

TEST_F(ComponentsTest, PositionOnPointListIsSpreadOverIndices) {
  // Unequal segments: the middle factor is the middle point, not the middle of the length.
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {11, 0, 0}};
  struct Case {
    float factor;
    Vector3 expect;
  };
  // The factor is clamped to 0..1 and multiplied by the number of segments. Here 0.75 × 2 = 1.5 is
  // halfway through the second segment, between 1 and 11, so x = 6.
  const Case cases[] = {{0.0f, {0, 0, 0}},  {0.25f, {0.5f, 0, 0}}, {0.5f, {1, 0, 0}}, {0.75f, {6, 0, 0}},
                        {1.0f, {11, 0, 0}}, {1.7f, {11, 0, 0}},    {-3.0f, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(Utils::GetPositionOnPointList(points, c.factor), c.expect);
  }
  // A single point has no segment to blend and is returned for any factor; an empty list logs an
  // error and yields zero.
  EXPECT_EQ(Utils::GetPositionOnPointList({{4, 5, 6}}, 0.5f), Vector3(4, 5, 6));
  engine::LogCapture capture;
  EXPECT_EQ(Utils::GetPositionOnPointList({}, 0.5f), Vector3::zero());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

TEST_F(ComponentsTest, DistributeAlongPathResamplesByIndex) {
  EXPECT_EQ(Utils::DistributeAlongPath({{0, 0, 0}, {10, 0, 0}}, 3),
            (std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
  const std::vector<Vector3> three = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
  // Sample i of 5 sits at index i × 2 / 4, so every second sample is an original point, however
  // long the segments are.
  EXPECT_EQ(Utils::DistributeAlongPath(three, 5),
            (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 4, 0}}));
  EXPECT_TRUE(Utils::DistributeAlongPath(three, 0).empty());
  EXPECT_TRUE(Utils::DistributeAlongPath(three, -2).empty());
  // For one sample, i / (count - 1) would divide by zero; the result is the first point.
  EXPECT_EQ(Utils::DistributeAlongPath(three, 1), (std::vector<Vector3>{{0, 0, 0}}));
}

TEST_F(ComponentsTest, ClosestPositionPrefersTheLastOfEqualDistances) {
  // The points at -1 and 1 are equally far from the origin. The later one wins, so an equal
  // distance replaces the earlier find.
  const std::vector<Vector3> points = {{-1, 0, 0}, {5, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(Utils::GetClosestPosition(points, {0, 0, 0}), Vector3(1, 0, 0));
  EXPECT_EQ(Utils::GetClosestPosition(points, {4, 0, 0}), Vector3(5, 0, 0));
}

TEST_F(ComponentsTest, RandomIntSetsAreDistinctDrawsFromTheGroup) {
  for (int round = 0; round < 20; ++round) {
    std::vector<int> set = Utils::GetRandomIntSetFromIntGroup(4, 6);
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(std::set<int>(set.begin(), set.end()).size(), 4u);
    for (int v : set) EXPECT_TRUE(v >= 0 && v < 6);
  }
  // Drawing all 5 of 5 leaves no choice but the order, so the sorted result must be 0 to 4.
  std::vector<int> all = Utils::GetRandomIntSetFromIntGroup(5, 5);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, Utils::CreateIntList(5));
}

TEST_F(ComponentsTest, ExclusionRemovesOnlyTheFirstOccurrence) {
  std::set<int> seen;
  // One 2 is taken out and the other stays, so 2 can still be drawn. With three values, 200 draws
  // make missing one practically impossible.
  for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandomIntWithExclusion({1, 2, 2, 3}, 2));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  engine::LogCapture capture;
  // Excluding the only entry leaves nothing to draw from; the excluded value comes back with an
  // error.
  EXPECT_EQ(Utils::GetRandomIntWithExclusion({4}, 4), 4);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

TEST_F(ComponentsTest, RangeEndsDifferByType) {
  bool intRangeHitMax = false, rangeHitMax = false;
  for (int i = 0; i < 300; ++i) {
    // IntRange includes its upper end, while Range stops below it: 1..3 yields 1, 2 or 3 from the
    // first but 1 or 2 from the second. Swapping the types shifts results by one.
    const int a = IntRange(1, 3).Random();
    EXPECT_TRUE(a >= 1 && a <= 3);
    intRangeHitMax |= a == 3;
    const int b = Range(1, 3).GetRandom();
    EXPECT_TRUE(b >= 1 && b < 3);
    rangeHitMax |= b == 3;
    // The arguments are a centre and a spread, not two ends: 10 and 2 give whole numbers from 8 to
    // 11, and for floats 8 to 12.
    const int c = RandomInt(10, 2).GetRandom();
    EXPECT_TRUE(c >= 8 && c < 12);
    const float d = RandomFloat(10.0f, 2.0f).GetRandom();
    EXPECT_TRUE(d >= 8.0f && d <= 12.0f);
    const float e = Utils::RandomMod(0.5f);
    EXPECT_TRUE(e >= -0.5f && e <= 0.5f);
  }
  EXPECT_TRUE(intRangeHitMax);
  EXPECT_FALSE(rangeHitMax);
}

TEST_F(ComponentsTest, FloatRangeClampsLerpsAndClampsVelocity) {
  const FloatRange r(2, 4);
  EXPECT_EQ(r.ClampVelocity({0, 0, 10}), Vector3(0, 0, 4));
  EXPECT_EQ(r.ClampVelocity({0, 0, 1}), Vector3(0, 0, 2));
  EXPECT_EQ(r.ClampVelocity({0, 0, 3}), Vector3(0, 0, 3));
  // The length is clamped and the direction kept. A zero vector has no direction to stretch to the
  // minimum of 2, so it stays zero.
  EXPECT_EQ(r.ClampVelocity({0, 0, 0}), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(r.Clamp(1), 2);
  EXPECT_FLOAT_EQ(r.Clamp(5), 4);
  EXPECT_FLOAT_EQ(r.Clamp(3), 3);
  EXPECT_FLOAT_EQ(r.Lerp(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(r.Lerp(2.0f), 4);
  EXPECT_FLOAT_EQ(r.GetRatio(3.5f), 0.75f);
  EXPECT_FLOAT_EQ(r.GetRatio(9), 1);
  // A range of no width gives 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(FloatRange(1, 1).GetRatio(1), 0);
  EXPECT_FLOAT_EQ(r.Delta(), 2);
  // Blends minimum with minimum and maximum with maximum: halfway from 0 to 10 is 5, and from 10
  // to 20 is 15.
  const FloatRange mix = FloatRange::CrossLerp(FloatRange(0, 10), FloatRange(10, 20), 0.5f);
  EXPECT_FLOAT_EQ(mix.min, 5);
  EXPECT_FLOAT_EQ(mix.max, 15);
  const FloatRange sum = FloatRange(1, 2) + FloatRange(10, 20);
  EXPECT_FLOAT_EQ(sum.min, 11);
  EXPECT_FLOAT_EQ(sum.max, 22);
  EXPECT_EQ(IntRange(2, 5).Clamp(9), 5);
  EXPECT_EQ(IntRange(2, 5).Clamp(-1), 2);
  // Clamping can return the upper end of 3, which GetRandom on the same type never does.
  EXPECT_FLOAT_EQ(Range(0, 3).GetLocked(3.5f), 3.0f);
  EXPECT_FLOAT_EQ(Interval(0, 1).GetLocked(-2), 0.0f);
  EXPECT_TRUE(Interval(0, 1).Contains(1));
  EXPECT_FALSE(Range(0, 3).Contains(4));
}

namespace {
struct Prop : engine::Script {};
// Makes a new Template on each call, so reuse in the pool rests on the name and not on the
// template object.
engine::Template PropTemplate() {
  engine::Template t;
  t.name = "Prop";
  t.build = [] {
    auto* go = SceneObject::Create("Prop");
    go->Add<Prop>();
    return go;
  };
  return t;
}
}  // namespace

TEST_F(ComponentsTest, SpawnObjectPlacesTheCopyAtTheParentsOrigin) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled);
    auto* parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({3, 4, 5});
    // The parent is moved and turned so that a copy left with world values would show up as a
    // non-zero local position or angle.
    parent->transform()->SetEulerAngles({0, 90, 0});
    SceneObject* spawned = Utils::SpawnObject(PropTemplate(), parent->transform(), pooled);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform()->parent(), parent->transform());
    EXPECT_EQ(spawned->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(spawned->transform()->position(), Vector3(3, 4, 5));
    EXPECT_EQ(spawned->transform()->localEulerAngles(), Vector3::zero());
  }
}

TEST_F(ComponentsTest, PoolReusesDespawnedObjects) {
  SceneObject* first = ObjectPool::Spawn(PropTemplate(), {1, 0, 0}, engine::Quaternion::identity());
  ObjectPool::Despawn(first);
  EXPECT_FALSE(first->shownSelf());
  // The count of 1 also requires that the pool held no idle "Prop" before this test.
  EXPECT_EQ(ObjectPool::IdleCount("Prop"), 1);
  SceneObject* again = ObjectPool::Spawn(PropTemplate(), {2, 0, 0}, engine::Quaternion::identity());
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->shownSelf());
  EXPECT_EQ(again->transform()->position(), Vector3(2, 0, 0));
  // An idle object destroyed elsewhere is not handed out.
  ObjectPool::Despawn(again);
  // The pool still has an entry for the destroyed object; the next spawn must pass over it and
  // build a new one.
  engine::Object::DestroyNow(again);
  SceneObject* fresh = ObjectPool::Spawn(PropTemplate(), {0, 0, 0}, engine::Quaternion::identity());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->shownSelf());
}

TEST_F(ComponentsTest, DespawnListDestroysPresentEntriesAtOnce) {
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b", a->transform());
  auto* c = SceneObject::Create("c");
  // b lies below a, so destroying a ends b as well. The list has to cope with that and with the
  // null entry.
  std::vector<Prop*> objects = {a->Add<Prop>(), b->Add<Prop>(), nullptr};
  Utils::DespawnList(&objects, true);
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(SceneObject::Find("a"), nullptr);
  EXPECT_EQ(SceneObject::Find("b"), nullptr);

  std::vector<engine::Ref<Prop>> components = {c->Add<Prop>()};
  // With false only the component goes and its object c stays; with true, as above, the whole
  // object goes.
  Utils::DespawnList(&components, false);
  EXPECT_NE(SceneObject::Find("c"), nullptr);
  EXPECT_EQ(c->Get<Prop>(), nullptr);

  engine::LogCapture capture;
  Utils::DespawnList<Prop*>(nullptr, true);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ListData is Null"));
}
