// Shape placers: layouts, template picks, the empty-list case and the rebuild triggers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/mesh_drawer.h"
#include "game/placers/line_placer.h"
#include "game/placers/placer_brick_wall.h"
#include "game/placers/placer_circular.h"
#include "game/placers/placer_cube.h"
#include "game/placers/placer_pyramid.h"
#include "game/placers/placer_room.h"
#include "game/placers/placer_stacks.h"
#include "game/placers/random_placer.h"
#include "game/placers/sphere_placer.h"
#include "tests/game/placers/placers_fixture.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using namespace placers_test;

namespace {

class ShapePlacersTest : public PlacersTest {};

// Each case sets up one kind of placer and hands it back as the base type, so a single loop can
// drive them all.
struct EmptyListCase {
  const char* name;
  std::function<ObjectPlacerBase*(SceneObject*)> make;
};

TEST_F(ShapePlacersTest, EmptyTemplateListClearsChildrenAndBuildsNothing) {
  const EmptyListCase cases[] = {
      {"cube",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerCube>();
         // The sizes are above zero in these cases, so it is the empty template list that stops
         // the build and not an empty layout.
         p->Size = {2, 2, 2};
         return p;
       }},
      {"pyramid",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerPyramid>();
         p->Size = {3, 3, 3};
         return p;
       }},
      {"stacks",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerStacks>();
         p->Size = {2, 2, 2};
         return p;
       }},
      {"wall",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerBrickWall>();
         p->Size = {4, 2, 1};
         p->BrickCount = {4, 2, 1};
         return p;
       }},
      {"room",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerRoom>();
         p->Size = {4, 4, 4};
         return p;
       }},
      {"circular", [](SceneObject* go) { return go->Add<PlacerCircular>(); }},
      {"sphere",
       [](SceneObject* go) {
         auto* p = go->Add<SpherePlacer>();
         // One default record gives the sphere something to go through; with no records it would
         // build nothing whatever the templates.
         p->SphereDataList.push_back({});
         return p;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = SceneObject::Create(c.name);
    // The turn is there to show that a build which ends early still leaves the placer's own
    // rotation as it was.
    go->transform()->SetEulerAngles({0, 30, 0});
    // An existing child shows that clearing happens even when there is nothing to put in its
    // place.
    SceneObject::Create("Old child", go->transform());
    ObjectPlacerBase* placer = c.make(go);
    placer->PlaceObjects();
    EXPECT_EQ(go->transform()->childCount(), 0);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 30.0f, 1e-3f);
  }
}

TEST_F(ShapePlacersTest, CubeOfTwoSitsEitherSideOfThePlacerLiftedByHalfATemplate) {
  auto* cube = SceneObject::Create("Cube")->Add<PlacerCube>();
  cube->TemplateList = {Prop("A", {1, 2, 1}), Prop("B", {1, 2, 1})};
  cube->Size = {2, 1, 1};
  cube->PlaceObjects();
  auto kids = Children(cube);
  ASSERT_EQ(kids.size(), 2u);
  // The default spacing is 3, so two props span 3 and start at -1.5. The template is 2 high, which
  // lifts them by 1.
  EXPECT_EQ(kids[0]->localPosition(), Vector3(-1.5f, 1.0f, 0));
  EXPECT_EQ(kids[1]->localPosition(), Vector3(1.5f, 1.0f, 0));
  // The cube's sequential order starts at entry 1 in every build.
  EXPECT_EQ(ChildNames(cube), (std::vector<std::string>{"B", "A"}));
  // The second build must give the same order, so the pick position is not carried over from the
  // first.
  cube->PlaceObjects();
  EXPECT_EQ(ChildNames(cube), (std::vector<std::string>{"B", "A"}));
}

TEST_F(ShapePlacersTest, PropsUnderAScaledPlacerKeepTheirTemplatesLocalScale) {
  auto* go = SceneObject::Create("Cube");
  go->transform()->SetLocalScale({2, 2, 2});
  auto* cube = go->Add<PlacerCube>();
  cube->TemplateList = {Prop("A", {1, 3, 1})};
  cube->Size = {1, 1, 1};
  cube->PlaceObjects();
  auto kids = Children(cube);
  ASSERT_EQ(kids.size(), 1u);
  // The placer's scale of 2 acts only through the parent: the local scale stays (1, 3, 1) and the
  // world scale becomes (2, 6, 2).
  EXPECT_EQ(kids[0]->localScale(), Vector3(1, 3, 1));
  EXPECT_EQ(kids[0]->worldScale(), Vector3(2, 6, 2));
}

TEST_F(ShapePlacersTest, CubeAppliesObjectScaleAlternatingAndRunningOffsets) {
  auto* cube = SceneObject::Create("Cube")->Add<PlacerCube>();
  cube->TemplateList = {Prop("A")};
  cube->Size = {1, 1, 2};
  cube->Margins = {0, 0, 4};
  cube->ObjScale = {2, 2, 2};
  cube->AlternatingOffset = {0, 0, 10};
  // This offset grows with each prop and already counts for the first one, so x is 1 and then 2.
  cube->ConstantOffset = {1, 0, 0};
  cube->PlaceObjects();
  auto kids = Children(cube);
  ASSERT_EQ(kids.size(), 2u);
  // Lift: half of the scaled template (2 × 0.5); z: −2 and +2 (+10 on the odd layer).
  EXPECT_EQ(kids[0]->localPosition(), Vector3(1, 1, -2));
  // On z the centred layout gives +2 for the second layer and the alternating offset adds 10,
  // which makes 12.
  EXPECT_EQ(kids[1]->localPosition(), Vector3(2, 1, 12));
  EXPECT_EQ(kids[1]->localScale(), Vector3(2, 2, 2));
}

TEST_F(ShapePlacersTest, CubeAndSphereJitterPropsThatCarryARandomPlacer) {
  // Jitter acts on z alone, the axis on which a cube one layer deep has all its props at 0, so any
  // z value seen below comes from the jitter.
  auto jittery = Prop("J", {1, 1, 1}, [](SceneObject* go) { go->Add<RandomPlacer>()->RandomVector = {0, 0, 3}; });
  auto* cube = SceneObject::Create("Cube")->Add<PlacerCube>();
  cube->TemplateList = {jittery};
  cube->Size = {4, 1, 1};
  cube->PlaceObjects();
  // Without jitter every cube prop would sit at z 0.
  for (Transform* t : Children(cube)) {
    EXPECT_LE(std::fabs(t->localPosition().z), 3.0f + 1e-4f);
    // The lower limit proves that the jitter ran; the upper one alone would also pass with no
    // jitter at all.
    EXPECT_GT(std::fabs(t->localPosition().z), 1e-4f);
  }
  auto* sphere = SceneObject::Create("Sphere")->Add<SpherePlacer>();
  sphere->TemplateList = {jittery};
  sphere->SphereDataList = {SpherePlacerData{5.0f, 4, 1.0f, false}};
  sphere->PlaceObjects();
  // Without jitter every point would lie on the sphere.
  for (Transform* t : Children(sphere)) EXPECT_GT(std::fabs(t->localPosition().magnitude() - 5.0f), 1e-4f);
}

TEST_F(ShapePlacersTest, PyramidOfThreeLevelsHoldsFourteenCentredProps) {
  auto* pyramid = SceneObject::Create("Pyramid")->Add<PlacerPyramid>();
  pyramid->TemplateList = {Prop("A"), Prop("B"), Prop("C")};
  pyramid->Size = {3, 3, 3};
  pyramid->Margins = {3, 3, 3};
  pyramid->PlaceObjects();
  auto kids = Children(pyramid);
  // The levels hold 3 × 3, 2 × 2 and 1 × 1 props: 9 + 4 + 1 = 14.
  ASSERT_EQ(kids.size(), 14u);
  // Levels share one vertical centre: span 6, lift 0.5 × (6 + 1).
  int perLevel[3] = {0, 0, 0};
  for (Transform* t : kids) {
    // Turns the height back into a level number: the levels sit at 0.5, 3.5 and 6.5, so taking off
    // 0.5 and dividing by 3 gives 0, 1 and 2.
    const int level = static_cast<int>(std::lround((t->localPosition().y - 0.5f) / 3.0f));
    // These two checks must come before the count, as a level outside 0 to 2 would index past the
    // array.
    ASSERT_GE(level, 0);
    ASSERT_LT(level, 3);
    ++perLevel[level];
  }
  EXPECT_EQ(perLevel[0], 9);
  EXPECT_EQ(perLevel[1], 4);
  EXPECT_EQ(perLevel[2], 1);
  EXPECT_EQ(kids[13]->localPosition(), Vector3(0, 6.5f, 0));
  // Prop 9 is the first of the second level. Its two by two square spans 3, so it starts at -1.5
  // on x and z, centred over the level below.
  EXPECT_EQ(kids[9]->localPosition(), Vector3(-1.5f, 3.5f, -1.5f));
  // Sequential picks restart at entry 0 in each build.
  EXPECT_EQ(kids[0]->sceneObject()->name(), "A");
  EXPECT_EQ(kids[3]->sceneObject()->name(), "A");
  // Prop 13 takes entry 13 mod 3 = 1.
  EXPECT_EQ(kids[13]->sceneObject()->name(), "B");
}

TEST_F(ShapePlacersTest, StacksGrowAndTwistPerLayer) {
  auto* stacks = SceneObject::Create("Stacks")->Add<PlacerStacks>();
  stacks->TemplateList = {Prop("A")};
  stacks->Size = {1, 3, 1};
  stacks->ScaleYChange = {0, 0.5f, 0};
  stacks->RotYChange = {0, 10, 0};
  stacks->PlaceObjects();
  auto kids = Children(stacks);
  ASSERT_EQ(kids.size(), 3u);
  for (int y = 0; y < 3; ++y) {
    SCOPED_TRACE(y);
    // The lift stays at 0.5, half of the unscaled template, although the upper layers are taller.
    // The top layer is at 3 × 2 + 0.5 = 6.5, with a y scale of 2 and a yaw of 20.
    EXPECT_EQ(kids[static_cast<size_t>(y)]->localPosition(), Vector3(0, 3.0f * static_cast<float>(y) + 0.5f, 0));
    EXPECT_EQ(kids[static_cast<size_t>(y)]->localScale(), Vector3(1, 1 + 0.5f * static_cast<float>(y), 1));
    EXPECT_NEAR(kids[static_cast<size_t>(y)]->localEulerAngles().y, 10.0f * static_cast<float>(y), 1e-3f);
  }
}

TEST_F(ShapePlacersTest, BrickWallStaggersRowsWithHalfBricks) {
  auto* wall = SceneObject::Create("Wall")->Add<PlacerBrickWall>();
  wall->TemplateList = {Prop("Brick")};
  wall->Size = {4, 2, 1};
  wall->BrickCount = {4, 2, 1};
  wall->Offset = {0, 0, 0};
  wall->PlaceObjects();
  auto kids = Children(wall);
  // One row has four whole bricks, the other three whole ones with a half at each end: 4 + 5 = 9.
  ASSERT_EQ(kids.size(), 9u);
  struct Piece {
    float left, right;
  };
  std::vector<Piece> even, odd;
  for (Transform* t : kids) {
    // The template is one unit wide at scale 1, so the local x scale is the brick's width.
    const float x = t->localPosition().x, w = t->localScale().x;
    // Bricks are centred on their position: their edges are x ± w/2 in the wall's frame.
    (std::fabs(t->localPosition().y + 1.0f) < 1e-4f ? even : odd).push_back({x - w / 2, x + w / 2});
  }
  // Both rows must be known to hold bricks before the span helper reads their first and last
  // entries.
  ASSERT_EQ(even.size(), 5u);
  ASSERT_EQ(odd.size(), 4u);
  int halves = 0;
  for (const Piece& p : even) halves += std::fabs((p.right - p.left) - 0.5f) < 1e-4f;
  EXPECT_EQ(halves, 2);
  // The even row's pieces, sorted by position, join without gaps from −2.5 + 0.5 ... onwards.
  auto span = [](std::vector<Piece> row) {
    // Sorted by left edge first, because children are in the order they were made: a split brick's
    // two halves come one after the other although they end up at opposite ends of the row.
    std::sort(row.begin(), row.end(), [](const Piece& a, const Piece& b) { return a.left < b.left; });
    for (size_t i = 1; i < row.size(); ++i) EXPECT_NEAR(row[i].left, row[i - 1].right, 1e-4f);
    return std::pair<float, float>{row.front().left, row.back().right};
  };
  const auto evenSpan = span(even);
  const auto oddSpan = span(odd);
  // The half bricks must shift the joints without moving the ends, so both rows begin and end at
  // the same x.
  EXPECT_NEAR(evenSpan.first, oddSpan.first, 1e-4f);
  EXPECT_NEAR(evenSpan.second, oddSpan.second, 1e-4f);
  // Three whole bricks and two halves are as wide as four whole ones: 3 × 1 + 2 × 0.5 = 4.
  EXPECT_NEAR(evenSpan.second - evenSpan.first, 4.0f, 1e-4f);
}

TEST_F(ShapePlacersTest, BrickWallPicksContinueAcrossRebuilds) {
  auto* wall = SceneObject::Create("Wall")->Add<PlacerBrickWall>();
  wall->TemplateList = {Prop("A"), Prop("B")};
  // Three bricks in a single row, which is the row with the halves, so each build makes four
  // children from three picks.
  wall->Size = {3, 1, 1};
  wall->BrickCount = {3, 1, 1};
  wall->PlaceObjects();
  // The half-brick row: the first brick is split in two of the same template.
  EXPECT_EQ(ChildNames(wall), (std::vector<std::string>{"A", "A", "B", "A"}));
  wall->PlaceObjects();
  // The first build used picks 0 to 2, so this one goes on with 3, 4 and 5, which are B, A and B.
  // The split first brick shows its template twice.
  EXPECT_EQ(ChildNames(wall), (std::vector<std::string>{"B", "B", "A", "B"}));
  // The count adds up over builds and takes a split brick as one: 3 + 3 = 6, although eight
  // children were made.
  EXPECT_EQ(wall->createdCount(), 6);
}

TEST_F(ShapePlacersTest, RoomBuildsSixSlabsAroundTheInnerBoxAndKeepsItsRotation) {
  auto* go = SceneObject::Create("Room");
  // The positions and scales below are in the room's own frame, so this turn must not show in
  // them.
  go->transform()->SetEulerAngles({0, 45, 0});
  auto* room = go->Add<PlacerRoom>();
  // The slab needs a drawer, since hiding the ceiling switches off the drawer and not the object.
  room->TemplateList = {Prop("Slab", {1, 1, 1}, [](SceneObject* g) { g->Add<engine::MeshDrawer>(); })};
  room->Size = {10, 4, 6};
  room->WallsThickness = 2;
  // The ceiling is still built as the sixth slab, so the child count and the order stay the same.
  room->showCeil = false;
  room->PlaceObjects();
  auto kids = Children(room);
  ASSERT_EQ(kids.size(), 6u);
  // A slab's centre lies half the inner size plus half the thickness out: 6 / 2 + 1 = 4 on z, 10 /
  // 2 + 1 = 6 on x and 4 / 2 + 1 = 3 on y.
  const Vector3 positions[6] = {{0, 0, 4}, {6, 0, 0}, {0, 0, -4}, {-6, 0, 0}, {0, -3, 0}, {0, 3, 0}};
  // The walls are longer than the inner box by two thicknesses, 10 + 4 = 14 and 6 + 4 = 10, so
  // that the corners are closed. Floor and ceiling have just the inner 10 by 6.
  const Vector3 scales[6] = {{14, 4, 2}, {2, 4, 10}, {14, 4, 2}, {2, 4, 10}, {10, 2, 6}, {10, 2, 6}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kids[static_cast<size_t>(i)]->localPosition(), positions[i]);
    EXPECT_EQ(kids[static_cast<size_t>(i)]->localScale(), scales[i]);
    // Index 5 is the slab at y 3, the ceiling, and the only one whose drawer must be off.
    EXPECT_EQ(kids[static_cast<size_t>(i)]->sceneObject()->Get<engine::MeshDrawer>()->enabled(), i != 5);
  }
  EXPECT_NEAR(go->transform()->eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(ShapePlacersTest, CircularHalfCoverFillsHalfARing) {
  auto* ring = SceneObject::Create("Ring")->Add<PlacerCircular>();
  ring->TemplateList = {Prop("Dot")};
  ring->Circles = 1;
  ring->CoverPercent = 0.5f;
  ring->PlaceObjects();
  auto kids = Children(ring);
  // floor(0.5 × 2π × 10 / 1.25) = 25 dots, 7.2 degrees apart from straight ahead.
  ASSERT_EQ(kids.size(), 25u);
  for (size_t k = 0; k < kids.size(); ++k) {
    SCOPED_TRACE(k);
    const Vector3 p = kids[k]->localPosition();
    EXPECT_NEAR(p.magnitude(), 10.0f, 1e-3f);
    // Half a ring, going from straight ahead towards +x, never reaches negative x.
    EXPECT_GE(p.x, -1e-3f);
    // With x as the first argument the angle is measured from +z towards +x. The last dot is at 24
    // × 7.2 = 172.8 degrees, short of the jump from 180 to -180.
    EXPECT_NEAR(std::atan2(p.x, p.z) * 180.0f / 3.14159265f, 7.2f * static_cast<float>(k), 1e-2f);
  }
}

TEST_F(ShapePlacersTest, CircularRingWithNoRoomStillBuildsTheNextRing) {
  auto* ring = SceneObject::Create("Ring")->Add<PlacerCircular>();
  ring->TemplateList = {Prop("A"), Prop("B")};
  ring->StartRad = 0;
  ring->Circles = 2;
  // The value is a share of a full turn, so by ring 1 the start has moved 90 degrees, from +z to
  // +x.
  ring->AngleChangePerRing = 0.25f;
  ring->PlaceObjects();
  auto kids = Children(ring);
  // Ring 0 (radius 0) has no dots; ring 1 (radius 1.25) has floor(2π × 1.25 / 1.25) = 6 of entry 1.
  ASSERT_EQ(kids.size(), 6u);
  for (Transform* t : kids) {
    // Entries are picked per ring and not per dot. The ring without dots still uses up entry A, so
    // all six dots here are B.
    EXPECT_EQ(t->sceneObject()->name(), "B");
    EXPECT_NEAR(t->localPosition().magnitude(), 1.25f, 1e-4f);
  }
  // The ring starts a quarter turn on.
  EXPECT_EQ(kids[0]->localPosition(), Vector3(1.25f, 0, 0));
}

TEST_F(ShapePlacersTest, CircularRingIsCentredOnAMovedAndTurnedPlacer) {
  auto* go = SceneObject::Create("Ring");
  // A moved and turned placer tells local from world placement: dots laid out in world space would
  // start towards +z and not +x.
  go->transform()->SetPositionAndRotation({50, 0, 20}, engine::Quaternion::Euler(0, 90, 0));
  auto* ring = go->Add<PlacerCircular>();
  ring->TemplateList = {Prop("Dot")};
  ring->Circles = 1;
  ring->CoverPercent = 0.25f;
  ring->RotateDots = true;
  ring->PlaceObjects();
  auto kids = Children(ring);
  ASSERT_FALSE(kids.empty());
  for (Transform* t : kids) {
    EXPECT_NEAR(Vector3::Distance(t->position(), {50, 0, 20}), 10.0f, 1e-3f);
    // RotateDots must work from the ring's centre in world space; the direction from the world
    // origin would be wrong for a ring centred at (50, 0, 20).
    EXPECT_EQ(t->forward(), (t->position() - Vector3(50, 0, 20)).normalized());
  }
  // The first dot lies along the placer's forward, which its yaw turned to world +x.
  EXPECT_EQ(kids[0]->position(), Vector3(60, 0, 20));
  // A quarter cover runs a quarter turn on from there, towards world −z.
  EXPECT_LT(kids.back()->position().z, 20.0f - 9.0f);
}

TEST_F(ShapePlacersTest, CircularRotatesDotsOutwardsAndSetsTheirSize) {
  auto* ring = SceneObject::Create("Ring")->Add<PlacerCircular>();
  ring->TemplateList = {Prop("Dot")};
  ring->Circles = 1;
  ring->StartRad = 2;
  // The ring's length is 2π × 2 = 4π, and divided by an interval of π that makes four.
  ring->Interval = 3.14159265f;  // four dots
  ring->RotateDots = true;
  ring->TemplateSize = {2, 3, 4};
  ring->PlaceObjects();
  auto kids = Children(ring);
  ASSERT_EQ(kids.size(), 4u);
  for (Transform* t : kids) {
    EXPECT_EQ(t->forward(), t->localPosition().normalized());
    // A TemplateSize that is set becomes the dot's local scale, in place of the template's own.
    EXPECT_EQ(t->localScale(), Vector3(2, 3, 4));
  }
}

TEST_F(ShapePlacersTest, LinePlacerPutsTwoObjectsOnTenMetres) {
  auto* a = SceneObject::Create("OnFirstFrame");
  auto* b = SceneObject::Create("End");
  b->transform()->SetPosition({0, 0, 10});
  auto* line = SceneObject::Create("Line")->Add<LinePlacer>();
  line->TemplateList = {Prop("A"), Prop("B")};
  line->startPoint = a->transform();
  line->endPoint = b->transform();
  line->PlaceObjects();
  auto kids = Children(line);
  ASSERT_EQ(kids.size(), 2u);
  // Neither end point has any height, so the 10 on y comes from the placer's default settings.
  EXPECT_EQ(kids[0]->position(), Vector3(0, 10, 0));
  // The default spacing of 5 splits ten metres into two steps, and each object stands at the start
  // of its step. The end point itself stays empty.
  EXPECT_EQ(kids[1]->position(), Vector3(0, 10, 5));
  EXPECT_EQ(ChildNames(line), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ShapePlacersTest, LinePlacerWindsAroundTheLineAndTakesOffsetsFromEntryOne) {
  auto* a = SceneObject::Create("OnFirstFrame");
  auto* b = SceneObject::Create("End");
  b->transform()->SetPosition({0, 0, 20});
  auto* line = SceneObject::Create("Line")->Add<LinePlacer>();
  line->TemplateList = {Prop("A")};
  line->startPoint = a->transform();
  line->endPoint = b->transform();
  // Each object is turned 90 degrees further round the line than the one before, at a distance of
  // 1: up, -x, down, +x.
  line->RotOffsetAng = 90;
  line->RotOffsetRad = 1;
  // The offsets take turns starting from the second entry, so objects 0 and 2 move by 0.5 and
  // objects 1 and 3 by 100.
  line->OffSetList = {{0, 0, 100}, {0, 0, 0.5f}};
  line->PlaceObjects();
  auto kids = Children(line);
  ASSERT_EQ(kids.size(), 4u);
  // Along z the steps are 0, 5, 10 and 15. With the offsets added they become 0.5, 105, 10.5 and
  // 115.
  const Vector3 expected[4] = {{0, 1, 0.5f}, {-1, 0, 105}, {0, -1, 10.5f}, {1, 0, 115}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kids[i]->position(), expected[i]);
  }
}

TEST_F(ShapePlacersTest, LinePlacerWithoutEndPointsBuildsNothing) {
  auto* line = SceneObject::Create("Line")->Add<LinePlacer>();
  // A template is given, so the empty result can only come from the unset end points.
  line->TemplateList = {Prop("A")};
  line->PlaceObjects();
  EXPECT_EQ(line->transform()->childCount(), 0);
}

TEST_F(ShapePlacersTest, UnusableSpacingsBuildNothingAndSaySo) {
  auto* a = SceneObject::Create("OnFirstFrame");
  auto* b = SceneObject::Create("End");
  // The line has a real length, so the two line cases below fail on their spacing and not on equal
  // end points.
  b->transform()->SetPosition({0, 0, 10});
  // The warning may be null, which means that the case checks only that nothing was built.
  struct Case {
    const char* name;
    std::function<ObjectPlacerBase*(SceneObject*)> make;
    const char* warning;
  };
  const Case cases[] = {
      {"ring with no interval",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerCircular>();
         p->Interval = 0;
         return p;
       },
       "Interval must be above 0"},
      {"ring with a NaN cover",
       [](SceneObject* go) {
         auto* p = go->Add<PlacerCircular>();
         // NaN makes every ordered comparison false, so a plain test for "not above zero" written
         // as a less-or-equal would let it through to the dot count.
         p->CoverPercent = std::nanf("");
         return p;
       },
       nullptr},
      {"line with no spacing",
       [&](SceneObject* go) {
         // The line cases capture the end points by reference, which holds because they are called
         // in this test while a and b are in scope.
         auto* p = go->Add<LinePlacer>();
         p->startPoint = a->transform();
         p->endPoint = b->transform();
         p->spaceBetweenObj = 0;
         return p;
       },
       "spaceBetweenObj must be above 0"},
      {"line with a negative spacing",
       [&](SceneObject* go) {
         auto* p = go->Add<LinePlacer>();
         p->startPoint = a->transform();
         p->endPoint = b->transform();
         // A negative spacing is tried as well as zero, because a check for zero alone would let
         // it pass.
         p->spaceBetweenObj = -5;
         return p;
       },
       "spaceBetweenObj must be above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a warning from an earlier case cannot satisfy a later one.
    engine::LogCapture log;
    auto* go = SceneObject::Create(c.name);
    ObjectPlacerBase* placer = c.make(go);
    // Set here for all cases, so that none of them stays empty merely for lack of templates.
    placer->TemplateList = {Prop("A")};
    placer->PlaceObjects();
    EXPECT_EQ(go->transform()->childCount(), 0);
    if (c.warning) {
      EXPECT_TRUE(log.ContainsFragment(c.warning));
    }
  }
}

TEST_F(ShapePlacersTest, SphereOfOnePointSitsOnTheXAxisFacingOutwards) {
  auto* go = SceneObject::Create("Sphere");
  // The placer is moved off the origin to show that the point is laid out around the placer and
  // not around the world's centre.
  go->transform()->SetPosition({5, 5, 5});
  auto* sphere = go->Add<SpherePlacer>();
  sphere->TemplateList = {Prop("A")};
  // The record holds the radius, the number of points, the scale and whether props face outwards.
  // A single point is the edge case for spreading points evenly, and it must still give a finite
  // position.
  sphere->SphereDataList = {SpherePlacerData{3.0f, 1, 2.0f, true}};
  sphere->PlaceObjects();
  auto kids = Children(sphere);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]->localPosition(), Vector3(3, 0, 0));
  EXPECT_EQ(kids[0]->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(kids[0]->forward(), Vector3(1, 0, 0));
}

TEST_F(ShapePlacersTest, SpherePointsLieOnTheSphereAndPicksRunOnAcrossRecords) {
  auto* sphere = SceneObject::Create("Sphere")->Add<SpherePlacer>();
  sphere->TemplateList = {Prop("A"), Prop("B"), Prop("C")};
  sphere->SphereDataList = {SpherePlacerData{2.0f, 50, 1.0f, false}, SpherePlacerData{4.0f, 2, 1.0f, false}};
  sphere->PlaceObjects();
  auto kids = Children(sphere);
  // One child per point over both records: 50 + 2.
  ASSERT_EQ(kids.size(), 52u);
  for (size_t i = 0; i < 50; ++i) EXPECT_NEAR(kids[i]->localPosition().magnitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(kids[50]->localPosition().magnitude(), 4.0f, 1e-4f);
  EXPECT_EQ(kids[50]->sceneObject()->name(), "C");  // 50 mod 3
  // Pick 51 wraps round to entry 0. If each record started its picks afresh, these two would be A
  // and B.
  EXPECT_EQ(kids[51]->sceneObject()->name(), "A");
}

TEST_F(ShapePlacersTest, RandomSelectionPicksFromTheWholeList) {
  auto* stacks = SceneObject::Create("Stacks")->Add<PlacerStacks>();
  stacks->TemplateList = {Prop("A"), Prop("B")};
  stacks->SelectMethod = TemplateSelectionMethod::Random;
  stacks->Size = {40, 1, 1};
  stacks->PlaceObjects();
  auto names = ChildNames(stacks);
  ASSERT_EQ(names.size(), 40u);
  const auto as = std::count(names.begin(), names.end(), "A");
  // Forty fair picks give about twenty of each, so these wide limits let ordinary runs pass, while
  // a picker stuck on one entry gives 0 or 40 and fails.
  EXPECT_GT(as, 5);
  EXPECT_LT(as, 35);
}

// --- rebuild triggers ---

class PlacerTriggersTest : public PlacersTest {};

TEST_F(PlacerTriggersTest, AuthoringModeRebuildsOnceWhenActiveIsTicked) {
  // Switches to authoring mode, in which the each-frame hook acts on the Active tick.
  engine::Runtime::Reset(true);
  auto* wall = MakePlacer<PlacerBrickWall>();
  // The fields are filled in before Activate, because the first build happens inside that call.
  wall->TemplateList = {Prop("A")};
  wall->Size = {2, 1, 1};
  wall->BrickCount = {2, 1, 1};
  Activate(wall);  // creation runs the each-frame hook once: Active starts ticked
  EXPECT_FALSE(wall->Active);
  EXPECT_EQ(wall->createdCount(), 2);
  // Two more frames show that the tick was used up: without a new one the count must stay at 2.
  engine::Runtime::Step(0.02f);
  engine::Runtime::Step(0.02f);
  EXPECT_EQ(wall->createdCount(), 2);
  wall->Active = true;
  engine::Runtime::Step(0.02f);
  EXPECT_FALSE(wall->Active);
  // The count adds both builds, 2 + 2.
  EXPECT_EQ(wall->createdCount(), 4);
  // Only the newest build's children remain. There are three and not four or six, because one of
  // the two bricks is split into halves.
  EXPECT_EQ(wall->transform()->childCount(), 3);
}

TEST_F(PlacerTriggersTest, AuthoringModeRebuildsEveryFrameWhileAlwaysActive) {
  engine::Runtime::Reset(true);
  auto* wall = MakePlacer<PlacerBrickWall>();
  wall->TemplateList = {Prop("A")};
  wall->Size = {1, 1, 1};
  wall->BrickCount = {1, 1, 1};
  wall->AlwaysActive = true;
  Activate(wall);
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(0.02f);
  // One build on creation and one for each of the three frames, with one brick each. The creation
  // build does not add a second one for the Active tick.
  EXPECT_EQ(wall->createdCount(), 4);
  // The single brick is split, so its two halves are the only children left after the last
  // rebuild.
  EXPECT_EQ(wall->transform()->childCount(), 2);
}

TEST_F(PlacerTriggersTest, RunningGameBuildsOnCreationOnlyWhenAsked) {
  // Both settings run the same steps, so the only thing that can explain a difference in the child
  // count is PlaceOnStartGameplay.
  for (bool placeOnStart : {false, true}) {
    SCOPED_TRACE(placeOnStart);
    auto* cube = MakePlacer<PlacerCube>();
    cube->TemplateList = {Prop("A")};
    cube->Size = {2, 2, 1};
    cube->PlaceOnStartGameplay = placeOnStart;
    Activate(cube);
    engine::Runtime::Step(0.02f);
    // A size of 2 × 2 × 1 gives four props when building was asked for. The frame stepped above
    // would have built them in the other case too if Active counted here.
    EXPECT_EQ(cube->transform()->childCount(), placeOnStart ? 4 : 0);
    // Active stays ticked but the running game never rebuilds from it.
    EXPECT_TRUE(cube->Active);
  }
}

TEST_F(PlacerTriggersTest, RebuildAllRebuildsEveryPlacerIncludingInactiveOnes) {
  engine::Runtime::Reset(true);
  auto* a = MakePlacer<PlacerStacks>("A");
  a->TemplateList = {Prop("P")};
  a->Size = {2, 1, 1};
  // Unticked so that Activate does not build; the two children counted at the end must then come
  // from RebuildAll.
  a->Active = false;
  Activate(a);
  auto* b = MakePlacer<PlacerStacks>("B");  // stays inactive
  b->TemplateList = {Prop("P")};
  // It has never been activated, so no creation hook has run for it, and RebuildAll has to find it
  // all the same.
  b->Size = {3, 1, 1};
  // An outer placer whose template carries a placer of its own: the inner one goes with the
  // outer one's clear and must not be touched after.
  auto* outer = MakePlacer<PlacerStacks>("Outer");
  outer->TemplateList = {Prop("Nest", {1, 1, 1}, [](SceneObject* go) { go->Add<PlacerStacks>(); })};
  outer->Size = {1, 1, 1};
  outer->Active = false;
  Activate(outer);
  // Built once beforehand, so that a nested placer already exists when RebuildAll gathers its list
  // and is destroyed while that list is being worked through.
  outer->PlaceObjects();
  // A, B and Outer; the nested placer went with Outer's rebuild (its replacement built itself).
  EXPECT_EQ(ObjectPlacerBase::RebuildAll(), 3);
  EXPECT_EQ(a->transform()->childCount(), 2);
  EXPECT_EQ(b->transform()->childCount(), 3);
  // The old nested object was replaced and not added to, so one child is left.
  EXPECT_EQ(outer->transform()->childCount(), 1);
}

}  // namespace
