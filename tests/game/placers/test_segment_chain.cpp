// Segment chain: the order and placement of pieces, the no-repeat pool, the test piece, and the
// small helpers that belong with it (random jitter, track markers).
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/physics/mesh_shape.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_drawer.h"
#include "game/components/physics_object.h"
#include "game/components/utils.h"
#include "game/debug/data_holder.h"
#include "game/placers/random_placer.h"
#include "game/placers/segment_holder.h"
#include "game/placers/track.h"
#include "tests/game/placers/placers_fixture.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using namespace placers_test;

namespace {

// A piece `length` metres long along z whose start point sits at `startZ` from its origin.
engine::Template Piece(const std::string& name, float length = 10, float startZ = 0, bool mid = false) {
  // The setup lambda copies its arguments, so the template can still run it after Piece has
  // returned.
  return Prop(name, {1, 1, 1}, [=](SceneObject* go) {
    auto* s = go->Add<Segment>();
    auto* start = SceneObject::Create("start", go->transform());
    start->transform()->SetLocalPosition({0, 0, startZ});
    auto* end = SceneObject::Create("end", go->transform());
    s->start = start->transform();
    if (mid) {
      // The end point rides on the platform, so stretching the platform moves it.
      auto* platform = SceneObject::Create("platform", go->transform());
      end->transform()->SetParent(platform->transform(), false);
      // At local z 1 the end point's distance from the piece's origin equals the platform's z
      // scale: a platform scaled to 4 puts the end 4 on. The length argument has no effect on a
      // middle piece.
      end->transform()->SetLocalPosition({0, 0, 1});
      go->Add<MidSegment>()->Platform = platform->transform();
    } else {
      // The length is measured from start to end, not from the origin. Piece("A", 10, -2) has its
      // start at local z -2 and its end at 8.
      end->transform()->SetLocalPosition({0, 0, startZ + length});
    }
    s->end = end->transform();
  });
}

class SegmentChainTest : public PlacersTest {
 protected:
  void SetUp() override {
    PlacersTest::SetUp();
    // The tuning data must exist before a holder is created or built, as the middle pieces take
    // their length from it. The value 4 is what the placement test later expects to find in the
    // holder.
    DataHolder::Data = std::make_shared<ScriptableGeneralData>();
    DataHolder::Data->MidSegmentLength = 4;
  }
  void TearDown() override {
    // The data is static, so it is dropped here to keep one test's tuning out of the next.
    DataHolder::Data.reset();
    PlacersTest::TearDown();
  }

  // Creates a holder and fills in its fields, but builds no chain: each test that wants one calls
  // Reset itself. The holder's creation hook has already run by the time the fields are set.
  SegmentHolder* Holder(int maxSegs, std::vector<engine::Template> pool) {
    auto* holder = SceneObject::Create("Holder")->Add<SegmentHolder>();
    holder->StartSegment = Piece("First");
    holder->EndSegmentTemplate = Piece("End");
    holder->MidSegmentTemplate = Piece("Mid", 0, 0, true);
    holder->SegmentTemplateList = std::move(pool);
    holder->MaxSegs = maxSegs;
    auto* start = SceneObject::Create("StartPoint");
    // A start point away from the world origin shows that the chain is laid from StartTransform; a
    // chain built at zero would fail the position checks.
    start->transform()->SetPosition({0, 0, 100});
    holder->StartTransform = start->transform();
    return holder;
  }
  static std::vector<std::string> Names(const SegmentHolder* holder) {
    std::vector<std::string> out;
    for (auto& s : holder->segments()) out.push_back(s->sceneObject()->name());
    return out;
  }
};

TEST_F(SegmentChainTest, ChainAlternatesMiddleAndPoolPiecesWithoutRepeatsUntilThePoolIsUsed) {
  // The draw order is random, so several fixed seeds are tried; the trace names the seed that
  // failed.
  for (int seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    SegmentHolder* holder = Holder(5, {Piece("A"), Piece("B"), Piece("C")});
    holder->Reset();
    const auto names = Names(holder);
    // Five pairs of a middle and a pool piece plus the two end pieces: 1 + 5 × 2 + 1 = 12.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), "First");
    EXPECT_EQ(names.back(), "End");
    std::vector<std::string> drawn;
    for (size_t i = 1; i < 11; ++i) {
      if (i % 2 == 1) {
        EXPECT_EQ(names[i], "Mid");
      } else {
        drawn.push_back(names[i]);
      }
    }
    ASSERT_EQ(drawn.size(), 5u);
    // Three draws empty the pool of three, so together they must be A, B and C in some order.
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.begin() + 3), (std::set<std::string>{"A", "B", "C"}));
    // Draws four and five come from the refilled pool and so must differ. Draws three and four are
    // not compared, because a piece may repeat across the refill.
    EXPECT_NE(drawn[3], drawn[4]);
    // Destroyed at once, so that the next seed starts without this holder and its pieces.
    engine::Object::DestroyNow(holder->sceneObject());
  }
}

TEST_F(SegmentChainTest, PiecesAttachEndToStartAndMiddlesStretchByTheTuningValue) {
  // The start point 2 behind the origin tells attaching by start point apart from attaching by
  // origin, which would put this piece at 114 instead of 116.
  SegmentHolder* holder = Holder(1, {Piece("A", 10, -2)});
  holder->Reset();
  const auto& segs = holder->segments();
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_FLOAT_EQ(holder->MidSegmentLength, 4.0f);
  // OnFirstFrame piece: origin on the start point; ends 10 on.
  EXPECT_EQ(segs[0]->transform()->position(), Vector3(0, 0, 100));
  // Middle piece: stretched to 4, so its end is 4 on.
  EXPECT_EQ(segs[1]->transform()->position(), Vector3(0, 0, 110));
  EXPECT_EQ(segs[1]->end->position(), Vector3(0, 0, 114));
  // A piece whose start is 2 behind its origin ends with its origin 2 past the attach point.
  EXPECT_EQ(segs[2]->transform()->position(), Vector3(0, 0, 116));
  // Piece A's origin is at 116 and its end at local z 8, so the closing piece attaches at 124.
  EXPECT_EQ(segs[3]->transform()->position(), Vector3(0, 0, 124));
  for (auto& s : segs) EXPECT_EQ(s->transform()->parent(), holder->transform());
}

TEST_F(SegmentChainTest, NoPairsGiveStartAndEndOnly) {
  // With no pairs there is no middle piece either: the closing piece follows the first one
  // directly.
  SegmentHolder* holder = Holder(0, {Piece("A")});
  holder->Reset();
  EXPECT_EQ(Names(holder), (std::vector<std::string>{"First", "End"}));
}

TEST_F(SegmentChainTest, RebuildingReplacesThePreviousChain) {
  SegmentHolder* holder = Holder(2, {Piece("A")});
  holder->Reset();
  holder->Reset();
  // Two pairs give 1 + 2 × 2 + 1 = 6 pieces. The pool of one entry has to serve both draws, so it
  // is refilled in between.
  EXPECT_EQ(holder->segments().size(), 6u);
  // The child count is read straight after the second Reset, so the old pieces must already be
  // detached by then; leftovers would make it 12.
  EXPECT_EQ(holder->transform()->childCount(), 6);
}

TEST_F(SegmentChainTest, TestPieceReplacesEveryPoolPieceAndStaysOn) {
  SegmentHolder* holder = Holder(3, {Piece("A"), Piece("B")});
  holder->TestSegment = Piece("Test");
  holder->Reset();
  EXPECT_EQ(Names(holder), (std::vector<std::string>{"First", "Mid", "Test", "Mid", "Test", "Mid", "Test", "End"}));
  // Clearing the test piece keeps the flag: the pool stays unused and each draw is logged.
  holder->TestSegment = {};
  // Capturing starts after the first build, so the message checked below can only come from the
  // second one.
  engine::LogCapture capture;
  holder->Reset();
  EXPECT_TRUE(holder->usesTestSegment());
  // A draw without a template adds no entry to the list, so the middles end up next to each other
  // instead of leaving a null gap.
  EXPECT_EQ(Names(holder), (std::vector<std::string>{"First", "Mid", "Mid", "Mid", "End"}));
  EXPECT_TRUE(capture.ContainsFragment("segment template missing"));
}

TEST_F(SegmentChainTest, EmptyPoolAndMissingTemplatesAreLoggedNotFatal) {
  engine::LogCapture capture;
  SegmentHolder* holder = Holder(2, {});
  // Both kinds of gap are covered: a missing first piece and an empty pool. The middles and the
  // closing piece are still built.
  holder->StartSegment = {};
  holder->Reset();
  EXPECT_EQ(Names(holder), (std::vector<std::string>{"Mid", "Mid", "End"}));
  EXPECT_TRUE(capture.ContainsFragment("segment template missing"));
}

TEST_F(SegmentChainTest, CreationDestroysLeftoverPiecesAndBecomesTheInstance) {
  auto* leftover = Utils::SpawnObject(Piece("Old"), nullptr, false);
  // The reference turns false once its object is destroyed, which the raw pointer could not show.
  engine::Ref<SceneObject> ref = leftover;
  // Reset is not called here, so creating the holder is enough to remove the old piece.
  SegmentHolder* holder = Holder(0, {});
  EXPECT_FALSE(ref);
  EXPECT_EQ(SegmentHolder::Inst.get(), holder);
}

class RandomPlacerTest : public PlacersTest {};

TEST_F(RandomPlacerTest, RandomizeStaysWithinItsRanges) {
  auto* go = SceneObject::Create("Prop");
  // Hidden while the ranges are filled in, so that the randomizing done on creation already uses
  // them.
  go->SetShown(false);
  auto* rp = go->Add<RandomPlacer>();
  rp->RandomVector = {1, 0, 0};
  rp->PosRange = 0.5f;
  rp->RandomRotate = {0, 20, 0};
  go->SetShown(true);  // creation randomizes once
  for (int i = 0; i < 50; ++i) {
    // Put back before each round, because jitter is added to the current pose and would otherwise
    // pile up past the limits.
    go->transform()->SetPositionAndRotation({10, 0, 0}, engine::Quaternion::identity());
    rp->Randomize();
    const Vector3 p = go->transform()->position();
    // The two ranges add up: 1 from RandomVector.x plus 0.5 from PosRange gives 1.5 on x, while y
    // and z have only the 0.5.
    EXPECT_LE(std::fabs(p.x - 10), 1.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.y), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.z), 0.5f + 1e-4f);
    EXPECT_LE(engine::Quaternion::Angle(go->transform()->rotation(), engine::Quaternion::identity()), 20.0f + 1e-2f);
  }
}

TEST_F(RandomPlacerTest, ZeroRangesLeaveTheObjectInPlace) {
  auto* go = SceneObject::Create("Prop");
  go->transform()->SetPosition({1, 2, 3});
  // Jitter runs twice here, once on creation and once by the call, both with the default ranges.
  go->Add<RandomPlacer>()->Randomize();
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
}

class TrackTest : public PlacersTest {};

TEST_F(TrackTest, NameMarkersPrepareTheGeometry) {
  auto* root = SceneObject::Create("Level");
  // Every object gets an enabled collider and casts shadows, so whatever differs in the table
  // below was changed by the track.
  auto make = [&](const std::string& name, Transform* parent) {
    auto* go = SceneObject::Create(name, parent);
    go->Add<engine::MeshShape>();
    go->Add<engine::MeshDrawer>()->castShadows = true;
    return go;
  };
  auto* plain = make("rock", root->transform());
  auto* prop = make("crate%physics", root->transform());
  // This one sits under another marked object and carries two markers, so the search must go
  // deeper than the root's direct children and apply both.
  auto* both = make("sign%billboard%physics", prop->transform());
  auto* water = make("lake%water", root->transform());
  auto* hidden = make("hidden%physics", root->transform());
  hidden->SetShown(false);
  // Added last, because the track prepares the geometry already under it when it is created.
  root->Add<Track>();

  // Expected state per marker: physics adds the component and leaves the collider on, billboard
  // turns the collider off, and water turns off both collider and shadows. The hidden object must
  // be prepared like a shown one.
  struct Expect {
    SceneObject* go;
    bool physics, colliderOn, shadows;
  };
  const Expect table[] = {
      {plain, false, true, true},   {prop, true, true, true},    {both, true, false, true},
      {water, false, false, false}, {hidden, false, true, true},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.go->name());
    EXPECT_EQ(e.go->Get<PhysicsObject>() != nullptr, e.physics);
    EXPECT_EQ(e.go->Get<engine::MeshShape>()->enabled(), e.colliderOn);
    EXPECT_EQ(e.go->Get<engine::MeshDrawer>()->castShadows, e.shadows);
  }
  EXPECT_TRUE(prop->Get<engine::MeshShape>()->convex());
  EXPECT_EQ(prop->Get<engine::RigidBody>()->interpolation(), engine::RigidBodyInterpolation::Extrapolate);
}

}  // namespace
