/*
 * Checks how the placer fills a straight 80 m track with flags, colliders and obstacles, and how a
 * separate component settles an object on the ground. A test edits the level description, calls
 * Build(), runs a placement through the controller or the placer, and then reads the placer's
 * lists and the children of the named holders. The lists change at once, while destroyed children
 * stay under their holder until the runtime steps, so counting what is left needs a step first.
 * Equal minimum and maximum steps make spacing exact, so most expected counts can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/path/path_component.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/terrain/enviroment_placer.h"
#include "game/terrain/orient_via_raycast_normal.h"
#include "track_scene_fixture.h"

using engine::LogCapture;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Expected depth of a dropped object's origin below the ground: y is −0.175 on ground at 0 and
// 4.825 on ground at 5 m.
constexpr float kSink = 0.175f;

// A solid box standing on its origin, `height` metres tall.
void Post(SceneObject* go, float height) {
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({0.4f, height, 0.4f});
  // Raising the centre by half the height puts the base at the origin: a 2 m post spans y 0 to 2.
  // A ray from above would meet its top before the ground, which is what the height checks rely on
  // to notice a wrong hit.
  box->SetCenter({0, height * 0.5f, 0});
}

// Covers the first half of the path, 0 to 40 m of 80. With a baseline of 1 every try succeeds, and
// with stepMin equal to stepMax the count is fixed: steps of 10 give objects at 0, 10, 20, 30 and
// 40 m. The scale is fixed at 1 unless a test overrides it.
LevelGen_ObjectTemplateData Kind(const char* templateName, float baseline, float addedOnFail, float stepMin,
                                 float stepMax) {
  LevelGen_ObjectTemplateData k;
  k.Template = engine::TemplateRef(templateName);
  k.PctPathStart = 0.0f;
  k.PctPathEnd = 0.5f;
  k.DistanceBetweenMin = stepMin;
  k.DistanceBetweenMax = stepMax;
  k.BaselineSuccessPct = baseline;
  k.AddedPctOnFail = addedOnFail;
  k.FixedScaleMod = true;
  k.ScaleModFixed = 1.0f;
  return k;
}

}  // namespace

class EnviromentPlacerTest : public TrackSceneFixture {
 protected:
  void SetUp() override {
    TrackSceneFixture::SetUp();
    RegisterProp("TestFlag", [](SceneObject* go) { Post(go, 2.0f); });
    RegisterProp("TestFinishFlag", [](SceneObject* go) { Post(go, 3.0f); });
    RegisterProp("TestLose", [](SceneObject* go) {
      Post(go, 2.0f);
      go->Get<engine::BoxShape>()->SetIsTrigger(true);
      go->SetTag("Lose");
    });
    RegisterProp("TestWin", [](SceneObject* go) {
      Post(go, 4.0f);
      go->Get<engine::BoxShape>()->SetIsTrigger(true);
      go->SetTag("Finish");
    });
    RegisterProp("TestRock", [](SceneObject* go) { Post(go, 1.0f); });
    // A marker has no collider, so tests about counts, chance or undo can place many of them
    // without any ground ray meeting one.
    RegisterProp("TestMarker", [](SceneObject*) {});
    StraightPath(0);
    level.placer.RegularFlagTemplate = engine::TemplateRef("TestFlag");
    level.placer.FinishFlagTemplate = engine::TemplateRef("TestFinishFlag");
    level.placer.LoseColliderTemplate = engine::TemplateRef("TestLose");
    level.placer.WinColliderTemplate = engine::TemplateRef("TestWin");
    level.placer.RaycastYOffset = 2.0f;
    level.placer.Flags_OffsetFromPointCenter = 20.0f;      // 5 m with the road width 0.25
    level.placer.Colliders_OffsetFromPointCenter = 32.0f;  // 8 m
  }

  // These accessors read the built scene, not the level description, so a test calls them after
  // Build().
  EnviromentPlacer& placer() { return *scene.placer; }
  const engine::VertexPath& path() { return placer().PathComponent->path(); }
  float length() { return path().length(); }
  Transform& holder(const char* name) { return *scene.root->transform()->Find(name); }
  std::vector<std::string> ChildNames(const char* holderName) {
    std::vector<std::string> names;
    Transform& h = holder(holderName);
    // Objects destroyed in the current frame are still children here; they drop out of the result
    // after a runtime step.
    for (int i = 0; i < h.childCount(); ++i) names.push_back(h.GetChild(i)->sceneObject()->name());
    return names;
  }
  // Distances along the straight path of the placed objects, in placement order.
  std::vector<float> Distances(const std::vector<engine::Ref<Transform>>& placed) {
    std::vector<float> d;
    // Plain z differences serve as path distances because the path runs straight along z from the
    // first node.
    for (const auto& t : placed) d.push_back(t->position().z - level.nodes[0].position.z);
    return d;
  }
};

TEST_F(EnviromentPlacerTest, FlagsRunBackwardsFromTheFinishPairAndStandOnTheGroundFacingTheRoad) {
  level.placer.Flags_PctStart = 0.1f;
  level.placer.Flags_PctEnd = 0.9f;
  level.placer.Flags_DistanceBetween = 10.0f;
  Build();
  controller().PlaceFlags();
  const float L = length();
  ASSERT_NEAR(L, 80.0f, 0.01f);
  // Pairs at 72 (finish), 62, 52, 42, 32, 22 and 12 m; 2 m is not beyond the stop at 8 m.
  ASSERT_EQ(placer().Flags.size(), 14u);
  EXPECT_EQ(ChildNames("Flags").front(), "TestFinishFlag");
  EXPECT_EQ(ChildNames("Flags")[1], "TestFinishFlag");
  EXPECT_EQ(ChildNames("Flags")[2], "TestFlag");
  for (size_t pair = 0; pair < 7; ++pair) {
    SCOPED_TRACE(pair);
    Transform& a = *placer().Flags[2 * pair];
    Transform& b = *placer().Flags[2 * pair + 1];
    // Pair 0 stands at 0.9 × 80 = 72 m and each later pair 10 m nearer the start, so pair 6 is at
    // 12 m.
    const float d = 0.9f * L - 10.0f * static_cast<float>(pair);
    const Vector3 centre = path().GetPointAtDistance(d);
    EXPECT_NEAR(a.position().z, centre.z, 1e-3f);
    EXPECT_NEAR(std::fabs(a.position().x - centre.x), 5.0f, 1e-3f);
    // The two x values average to the centre, which proves the flags stand on opposite sides; the
    // distance check above would also pass with both on one side.
    EXPECT_NEAR(a.position().x + b.position().x, 2.0f * centre.x, 1e-3f);
    // Dropped onto the ground, not onto the flag's own collider.
    EXPECT_NEAR(a.position().y, -kSink, 1e-3f);
    EXPECT_NEAR(b.position().y, -kSink, 1e-3f);
    // Each faces forward along the road and in towards it.
    EXPECT_GT(Vector3::Dot(a.forward(), b.position() - a.position()), 0.1f);
    EXPECT_GT(Vector3::Dot(b.forward(), a.position() - b.position()), 0.1f);
    EXPECT_GT(a.forward().z, 0.1f);
    EXPECT_NEAR(a.up().y, 1.0f, 1e-4f);
  }
  // All holders are active again afterwards.
  for (const char* h : Quorvel::Crestrun::kTrackHolders) EXPECT_TRUE(holder(h).sceneObject()->shownSelf()) << h;
}

// Replaced objects keep their place in the scene until the frame ends, so in the second round the
// old posts still stand exactly where the new ones are dropped. A ray that hit them would leave a
// new flag about 2 m too high.
TEST_F(EnviromentPlacerTest, PlacingAgainInOneFrameDoesNotStandOnTheObjectsBeingReplaced) {
  level.placer.Flags_PctStart = 0.1f;
  level.placer.Flags_PctEnd = 0.9f;
  level.placer.Flags_DistanceBetween = 20.0f;
  level.placer.OObstacles_TemplatesToUse = {Kind("TestRock", 1.0f, 0.0f, 20, 20)};
  Build();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    controller().PlaceFlags();
    controller().PlaceOuterObstacles();
    // Spacing 20 gives pairs at 72, 52, 32 and 12 m, which is eight flags; a list that kept the
    // first round would hold sixteen.
    ASSERT_EQ(placer().Flags.size(), 8u);
    for (const auto& f : placer().Flags) EXPECT_NEAR(f->position().y, -kSink, 1e-3f);
    for (const auto& o : placer().OuterObstacles) EXPECT_NEAR(o->position().y, -kSink, 1e-3f);
  }
  // Ending the frame removes the first round's flags from the holder, leaving the eight of the
  // second.
  engine::Runtime::Step(0.0f);
  EXPECT_EQ(ChildNames("Flags").size(), 8u);
}

TEST_F(EnviromentPlacerTest, OnlyTheFinishPairWhenTheFlagRangeIsTooShort) {
  struct Case {
    float pctStart, pctEnd, spacing;
  };
  // L = 80: the first regular pair would stand at pctEnd·L − spacing, which is not beyond pctStart·L.
  for (Case c : {Case{0.5f, 0.5f, 10}, Case{0.4f, 0.5f, 10}, Case{0.0f, 0.1f, 10}, Case{0.2f, 0.3f, 8}}) {
    SCOPED_TRACE(testing::Message() << c.pctStart << " " << c.pctEnd << " " << c.spacing);
    // The loop builds a new scene per case without running SetUp again, so the templates
    // registered there have to outlive this reset.
    engine::Runtime::Reset(true);
    level.placer.Flags_PctStart = c.pctStart;
    level.placer.Flags_PctEnd = c.pctEnd;
    level.placer.Flags_DistanceBetween = c.spacing;
    Build();
    controller().PlaceFlags();
    EXPECT_EQ(ChildNames("Flags"), (std::vector<std::string>{"TestFinishFlag", "TestFinishFlag"}));
  }
}

// Stepping back by 0 m would keep the loop at 72 m and never reach the stop at 8 m. The finish
// pair does not depend on the spacing, so two flags still appear, along with exactly one error.
TEST_F(EnviromentPlacerTest, FlagsWithoutSpacingPlaceTheFinishPairAndLogInsteadOfHanging) {
  level.placer.Flags_PctStart = 0.1f;
  level.placer.Flags_PctEnd = 0.9f;
  level.placer.Flags_DistanceBetween = 0.0f;
  Build();
  LogCapture log;
  controller().PlaceFlags();
  EXPECT_EQ(placer().Flags.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(EnviromentPlacerTest, CollidersPlaceTheWinColliderAndPairsOfLoseCollidersFromTheEnd) {
  struct Case {
    float pctStart, pctEnd;
    size_t loseColliders;
  };
  // Spacing 20 on L = 80: from 72 m down while beyond pctStart·L.
  for (Case c : {Case{0.1f, 0.9f, 8}, Case{0.5f, 0.5f, 0}, Case{0.6f, 0.4f, 0}, Case{0.0f, 0.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.pctStart << " " << c.pctEnd);
    engine::Runtime::Reset(true);
    level.placer.Colliders_WinPosPct = 0.95f;
    level.placer.Colliders_PctStart = c.pctStart;
    level.placer.Colliders_PctEnd = c.pctEnd;
    level.placer.Colliders_DistanceBetween = 20.0f;
    Build();
    controller().PlaceRoadColliders();
    EXPECT_EQ(placer().Colliders.size(), c.loseColliders);
    std::vector<std::string> names = ChildNames("Colliders");
    // The win collider is a child of the holder but is not in the Colliders list, hence one more
    // child than list entries. It is also the first child, even when no lose collider follows.
    ASSERT_EQ(names.size(), c.loseColliders + 1);
    EXPECT_EQ(names.front(), "TestWin");
    Transform& win = *holder("Colliders").GetChild(0);
    EXPECT_EQ(win.sceneObject()->tag(), "Finish");
    // Neither raised nor dropped: it stands on the path point itself, across the road.
    EXPECT_EQ(win.position(), path().GetPointAtTime(0.95f));
    EXPECT_NEAR(std::fabs(win.forward().x), 1.0f, 1e-4f);
    for (const auto& lose : placer().Colliders) {
      EXPECT_NEAR(lose->position().y, -kSink, 1e-3f);
      EXPECT_NEAR(std::fabs(lose->position().x - 50.0f), 8.0f, 1e-3f);
      EXPECT_NEAR(lose->forward().z, 1.0f, 1e-4f);
    }
  }
}

TEST_F(EnviromentPlacerTest, SuccessChanceStartsAtTheBaselineAndGrowsWithEveryFailedTry) {
  // Steps of exactly 1 m from 0 to 40 m: 41 tries at whole distances.
  struct Case {
    float baseline, addedOnFail;
    int minGap, maxGap;  // tries from one placement to the next
  };
  // The chance grows by addedOnFail per failure and returns to the baseline after a success. With
  // 0 and 0.25 the tries have chances 0, 0.25, 0.5, 0.75 and 1, so the next object comes on the
  // second to fifth try. With 0.5 and 0.5 the second try is certain.
  for (Case c : {Case{1.0f, 0.0f, 1, 1}, Case{0.0f, 0.25f, 2, 5}, Case{0.5f, 0.5f, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << c.baseline << " + " << c.addedOnFail);
    engine::Runtime::Reset(true);
    // The gap limits follow from the chances, not from this seed; fixing it makes a failing run
    // repeatable.
    engine::Random::InitState(11);
    level.placer.MObstacles_TemplatesToUse = {Kind("TestMarker", c.baseline, c.addedOnFail, 1, 1)};
    Build();
    controller().PlaceMinorObstacles();
    std::vector<float> d = Distances(placer().MinorObstacles);
    ASSERT_FALSE(d.empty());
    if (c.minGap == 1 && c.maxGap == 1) {
      EXPECT_EQ(d.size(), 41u);
    }
    // The first placement comes within maxGap tries of the start (try 0).
    EXPECT_LE(d.front(), static_cast<float>(c.maxGap - 1) + 1e-3f);
    for (size_t i = 1; i < d.size(); ++i) {
      float gap = d[i] - d[i - 1];
      EXPECT_GE(gap, static_cast<float>(c.minGap) - 1e-3f) << i;
      EXPECT_LE(gap, static_cast<float>(c.maxGap) + 1e-3f) << i;
    }
    // A whole-path run records one undo entry per kind but leaves it empty, so undoing it later
    // removes no objects.
    EXPECT_EQ(placer().singleObstaclesLists().size(), 1u);
    EXPECT_TRUE(placer().singleObstaclesLists().back().empty());
  }
}

// Replays the placer's random draws with the same seed and compares each object with the replay.
// One draw added, dropped or moved in the placer shifts those after it, so levels made from a
// stored seed would come out different.
TEST_F(EnviromentPlacerTest, RandomDrawsComeInTheDocumentedOrder) {
  LevelGen_ObjectTemplateData k = Kind("TestMarker", 1.0f, 0.0f, 3, 6);
  k.OffsetFromCenterMin = 1.0f;
  k.OffsetFromCenterMax = 3.0f;
  k.FixedScaleMod = false;
  k.ScaleRandomMin = 0.5f;
  k.ScaleRandomMax = 2.0f;
  k.FixedRotation = false;
  k.RotationRandomMin = 10.0f;
  k.RotationRandomMax = 80.0f;
  level.placer.MObstacles_TemplatesToUse = {k};
  Build();
  // Seeding after Build() keeps anything drawn while building out of the sequence; the replay
  // starts from the same state.
  engine::Random::InitState(99);
  controller().PlaceMinorObstacles();

  engine::Random::InitState(99);
  size_t index = 0;
  for (float d = 0; d <= 0.5f * length();) {
    // The chance is drawn even at a baseline of 1, where its value cannot matter. Skipping it
    // would put the other draws one place out.
    engine::Random::value();  // chance
    float side = engine::Random::Range(0, 2) == 1 ? -1.0f : 1.0f;
    float offset = engine::Random::Range(1.0f, 3.0f);
    float scale = engine::Random::Range(0.5f, 2.0f);
    float yaw = engine::Random::Range(10.0f, 80.0f);
    ASSERT_LT(index, placer().MinorObstacles.size());
    Transform& t = *placer().MinorObstacles[index++];
    // Side and offset act along the path normal in the horizontal plane. Height is compared
    // separately, because the object is dropped to the ground afterwards.
    Vector3 expected = path().GetPointAtDistance(d) + path().GetNormalAtDistance(d) * (side * offset);
    EXPECT_NEAR(t.position().x, expected.x, 1e-3f);
    EXPECT_NEAR(t.position().z, expected.z, 1e-3f);
    EXPECT_NEAR(t.position().y, -kSink, 1e-3f);
    EXPECT_NEAR(t.localScale().x, scale, 1e-5f);
    EXPECT_NEAR(t.eulerAngles().y, yaw, 1e-3f);
    // The step is drawn last, after the object is finished, and also after the final object, where
    // it carries d past the half-way mark and ends the loop.
    d += engine::Random::Range(3.0f, 6.0f);
  }
  // Catches surplus objects, which the check inside the loop cannot see.
  EXPECT_EQ(index, placer().MinorObstacles.size());
}

// A fixed scale of 0 is used literally and gives objects of size zero, not a fallback to 1. The
// second kind turns at random while its rotation range stays at the defaults, and its yaws must
// come out as whole degrees.
TEST_F(EnviromentPlacerTest, ScaleAndTurnEdgeCases) {
  LevelGen_ObjectTemplateData zeroSize = Kind("TestMarker", 1.0f, 0.0f, 5, 5);  // FixedScaleMod, ScaleModFixed 0
  zeroSize.ScaleModFixed = 0.0f;
  LevelGen_ObjectTemplateData wholeDegrees = Kind("TestMarker", 1.0f, 0.0f, 5, 5);
  wholeDegrees.FixedRotation = false;
  level.placer.MObstacles_TemplatesToUse = {zeroSize};
  level.placer.OObstacles_TemplatesToUse = {wholeDegrees};
  Build();
  controller().PlaceMinorObstacles();
  controller().PlaceOuterObstacles();
  ASSERT_FALSE(placer().MinorObstacles.empty());
  for (const auto& t : placer().MinorObstacles) EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
  ASSERT_FALSE(placer().OuterObstacles.empty());
  bool someTurn = false;
  for (const auto& t : placer().OuterObstacles) {
    float yaw = t->eulerAngles().y;
    EXPECT_NEAR(yaw, std::round(yaw), 2e-3f);
    // Without at least one real turn, a placer that left every yaw at 0 would pass the
    // whole-degree check.
    someTurn |= yaw > 0.5f;
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
  }
  EXPECT_TRUE(someTurn);
}

TEST_F(EnviromentPlacerTest, ZeroSpacingLogsTheErrorAndAddsNoUndoEntryWhileOtherKindsGoOn) {
  struct Case {
    float stepMin, stepMax;
  };
  // Either bound at or below zero is enough for refusal, even when the other is positive: a range
  // of 0 to 5 could draw a step of 0.
  for (Case c : {Case{0, 5}, Case{5, 0}, Case{-1, 2}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.stepMin << " " << c.stepMax);
    engine::Runtime::Reset(true);
    level.placer.MObstacles_TemplatesToUse = {Kind("TestRock", 1.0f, 0.0f, c.stepMin, c.stepMax),
                                              Kind("TestMarker", 1.0f, 0.0f, 10, 10)};
    Build();
    LogCapture log;
    controller().PlaceMinorObstacles();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "ERROR: You must enter a value for DistanceBetweenMin/Max greater than 0!"));
    // The refused kind adds no undo entry, so the single one belongs to the markers, which are
    // placed as usual.
    EXPECT_EQ(placer().singleObstaclesLists().size(), 1u);
    std::vector<std::string> names = ChildNames("MinorObstacles");
    EXPECT_EQ(names, std::vector<std::string>(5, "TestMarker"));  // 0, 10, 20, 30, 40 m

    // The same refusal applies to a single run of kind 0: the entry count stays at 1.
    placer().ObstacleSpawnIndex = 0;
    placer().SetMinorObstacle();
    EXPECT_EQ(placer().singleObstaclesLists().size(), 1u);
  }
}

TEST_F(EnviromentPlacerTest, UndoRemovesTheNewestSingleRunsFirst) {
  level.placer.MObstacles_TemplatesToUse = {Kind("TestMarker", 1.0f, 0.0f, 10, 10),
                                            Kind("TestRock", 1.0f, 0.0f, 20, 20)};
  Build();
  controller().PlaceMinorObstacles();  // a whole-path run: an empty undo entry per kind
  const size_t wholeRun = ChildNames("MinorObstacles").size();
  ASSERT_EQ(wholeRun, 8u);  // 5 markers and 3 rocks

  placer().ObstacleSpawnIndex = 0;
  placer().SetMinorObstacle();
  // With two kinds the highest index is 1, so 7 selects the rocks and the field itself reads 1
  // afterwards.
  placer().ObstacleSpawnIndex = 7;  // clamped to the last kind and stored back
  placer().SetMinorObstacle();
  EXPECT_EQ(placer().ObstacleSpawnIndex, 1);
  // Two empty entries from the whole-path run, then one holding five markers and one holding three
  // rocks.
  ASSERT_EQ(placer().singleObstaclesLists().size(), 4u);
  EXPECT_EQ(ChildNames("MinorObstacles").size(), wholeRun + 8);

  // Takes the rock run: six rocks become three, while the ten markers stay. The next call takes
  // the five single-run markers and brings the total back to 8.
  placer().DeleteLastSingleObstacleList();
  engine::Runtime::Step(0.0f);
  std::vector<std::string> names = ChildNames("MinorObstacles");
  EXPECT_EQ(std::count(names.begin(), names.end(), "TestRock"), 3);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TestMarker"), 10);

  placer().DeleteLastSingleObstacleList();
  engine::Runtime::Step(0.0f);
  EXPECT_EQ(ChildNames("MinorObstacles").size(), wholeRun);

  placer().DeleteLastSingleObstacleList();  // the whole run's empty entries: its objects stay
  placer().DeleteLastSingleObstacleList();
  placer().DeleteLastSingleObstacleList();  // nothing left: nothing happens
  engine::Runtime::Step(0.0f);
  EXPECT_EQ(ChildNames("MinorObstacles").size(), wholeRun);
  EXPECT_TRUE(placer().singleObstaclesLists().empty());
}

TEST_F(EnviromentPlacerTest, SingleRunsKeepEarlierObstaclesAndAnEmptyListPlacesNothing) {
  level.placer.OObstacles_TemplatesToUse = {Kind("TestRock", 1.0f, 0.0f, 20, 20)};
  Build();
  // There are no minor kinds here, so there is nothing to clamp the index to; the call must return
  // without adding an undo entry.
  placer().SetMinorObstacle();
  EXPECT_TRUE(placer().singleObstaclesLists().empty());
  controller().PlaceOuterObstacles();
  // A single run adds to what is there instead of replacing it: rocks at 0, 20 and 40 m twice over
  // make six in both the holder and the list.
  placer().SetOuterObstacle();
  EXPECT_EQ(ChildNames("OuterObstacles").size(), 6u);
  EXPECT_EQ(placer().OuterObstacles.size(), 6u);
}

TEST_F(EnviromentPlacerTest, DestroyEmptiesAHolderAtTheEndOfTheFrameAndRedropFollowsTheGround) {
  level.placer.Flags_PctStart = 0.1f;
  level.placer.Flags_PctEnd = 0.9f;
  level.placer.Flags_DistanceBetween = 20.0f;
  level.placer.Colliders_WinPosPct = 0.9f;
  level.placer.Colliders_PctStart = 0.1f;
  level.placer.Colliders_PctEnd = 0.9f;
  level.placer.Colliders_DistanceBetween = 20.0f;
  level.placer.OObstacles_TemplatesToUse = {Kind("TestRock", 1.0f, 0.0f, 20, 20)};
  Build();
  controller().PlaceFlags();
  controller().PlaceRoadColliders();
  controller().PlaceOuterObstacles();

  FillHeights(0.25f);  // the ground rises to 5 m, below where the ground rays start
  // Moves flags and outer obstacles up to the new ground, while the lose colliders checked below
  // keep their old height of −0.175.
  placer().ResetEverythingViaRaycast();
  for (const auto& f : placer().Flags) EXPECT_NEAR(f->position().y, 5.0f - kSink, 1e-3f);
  for (const auto& o : placer().OuterObstacles) EXPECT_NEAR(o->position().y, 5.0f - kSink, 1e-3f);
  for (const auto& c : placer().Colliders) EXPECT_NEAR(c->position().y, -kSink, 1e-3f);

  controller().DestroyRoadColliders();
  EXPECT_TRUE(placer().Colliders.empty());
  // Eight lose colliders and the win collider are still children, although the list was emptied at
  // once.
  EXPECT_EQ(ChildNames("Colliders").size(), 9u);  // gone at the end of the frame
  engine::Runtime::Step(0.0f);
  EXPECT_TRUE(ChildNames("Colliders").empty());  // the win collider too
  // Destroying one kind leaves the other holders alone; four pairs of flags remain.
  EXPECT_EQ(ChildNames("Flags").size(), 8u);
  controller().DestroyFlags();
  controller().DestroyOuterObstacles();
  engine::Runtime::Step(0.0f);
  EXPECT_TRUE(ChildNames("Flags").empty());
  EXPECT_TRUE(ChildNames("OuterObstacles").empty());
}

TEST_F(EnviromentPlacerTest, AGroundRayThatHitsNothingLeavesTheObjectRaised) {
  level.placer.Flags_PctStart = 0.5f;
  level.placer.Flags_PctEnd = 0.5f;
  level.placer.Flags_DistanceBetween = 10.0f;
  Build();
  // Hidden after Build(), so the track exists but the ground rays have nothing to hit.
  scene.terrain->sceneObject()->SetShown(false);
  controller().PlaceFlags();
  ASSERT_EQ(placer().Flags.size(), 2u);
  // The object is first raised by RaycastYOffset, 2 m here, and is lowered and sunk only on a hit.
  // After a miss it stays at y = 2, without the sink depth.
  for (const auto& f : placer().Flags) EXPECT_NEAR(f->position().y, 2.0f, 1e-4f);
}

class OrientViaRaycastNormalTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override { engine::Runtime::Reset(); }
};

TEST_F(OrientViaRaycastNormalTest, LiftsTheObjectThenSettlesItOnTheGroundAfterATenthOfASecond) {
  struct Case {
    bool ground;
    float settledY;
  };
  // The floor box is 1 m high and centred at 2.5, so its top is at 3, the settled height with no
  // sink depth. Without a floor the object keeps its lifted height, 5 + 50 = 55.
  for (Case c : {Case{true, 3.0f}, Case{false, 55.0f}}) {
    SCOPED_TRACE(c.ground);
    engine::Runtime::Reset();
    if (c.ground) {
      SceneObject* floor = SceneObject::Create("Floor");
      floor->transform()->SetPosition({0, 2.5f, 0});
      floor->Add<engine::BoxShape>()->SetSize({100, 1, 100});
    }
    SceneObject* go = SceneObject::Create("Settler");
    go->transform()->SetPosition({0, 5, 0});
    // Capturing starts before the component is added, so messages from its very first call count
    // too.
    LogCapture log;
    go->Add<OrientViaRaycastNormal>();
    EXPECT_NEAR(go->transform()->position().y, 55.0f, 1e-4f);
    // At 0.05 s the delay has not run out, so the object must still be up; the further 0.2 s
    // carries it well past 0.1 s.
    engine::Runtime::Step(0.05f);
    EXPECT_NEAR(go->transform()->position().y, 55.0f, 1e-4f);
    engine::Runtime::RunFor(0.2f, 0.02f);
    EXPECT_NEAR(go->transform()->position().y, c.settledY, 1e-3f);
    EXPECT_EQ(log.Contains(engine::LogLevel::Info, "Floor"), c.ground);
  }
}
