// Prop placers carried by a level file: built with their settings and anchors, stood along the
// road, rebuilt by the authoring command and written back as baked pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/placer_brick_wall.h"
#include "game/placers/rope_placer.h"
#include "game/terrain/level_check.h"
#include "track_scene_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using Quorvel::Crestrun::PlacedObject;
using Quorvel::Crestrun::TrackLevelProp;
using Quorvel::Crestrun::TrackLevelPropAnchor;

namespace {

TrackLevelProp Wall() {
  TrackLevelProp p;
  p.name = "Wall";
  p.type = "PlacerBrickWall";
  p.roadPct = 0.5f;
  p.sideOffset = 10.0f;
  p.lift = 0.5f;
  p.templates = {engine::TemplateRef("Block")};
  p.settings = {"Size=4,1,1", "BrickCount=4,2,1"};
  return p;
}

bool SamePiece(const PlacedObject& a, const PlacedObject& b) {
  return a.templateName == b.templateName && a.position == b.position && a.rotation == b.rotation &&
         a.scale == b.scale && a.holder == b.holder;
}

}  // namespace

class TrackPropsTest : public TrackSceneFixture {
 protected:
  void SetUp() override {
    TrackSceneFixture::SetUp();
    RegisterProp("Block");
    RegisterProp("Link");
    StraightPath(0.0f);
  }
  // The bake's steps for props: stand them by the road, then let every placer build.
  std::vector<TrackLevelProp> Bake() {
    Quorvel::Crestrun::PlacePropsAlongRoad(scene, level);
    ObjectPlacerBase::RebuildAll();
    engine::Runtime::Step(0.0f);
    return Quorvel::Crestrun::CollectProps(scene, level);
  }
  SceneObject* Group(size_t i) { return scene.props.at(i).group.get(); }
  ObjectPlacerBase* Placer(size_t i) { return scene.props.at(i).placer.get(); }
};

TEST_F(TrackPropsTest, APropStandsBesideTheRoadAndItsPiecesAreBakedAndRebuiltAsTheyWere) {
  level.props = {Wall()};
  Build();
  ASSERT_NE(Placer(0), nullptr);
  // Loading never builds: the file decides when pieces are made.
  EXPECT_EQ(Placer(0)->transform()->childCount(), 0);
  auto* wall = dynamic_cast<PlacerBrickWall*>(Placer(0));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->BrickCount, (Vector3Int{4, 2, 1}));

  const std::vector<TrackLevelProp> baked = Bake();
  // The road runs along +z at x = 50: its right is +x; halfway is z = 50; the ground is at 0.
  EXPECT_EQ(Group(0)->transform()->parent()->sceneObject()->name(), "Props");
  EXPECT_NEAR(Group(0)->transform()->position().x, 60.0f, 1e-3f);
  EXPECT_NEAR(Group(0)->transform()->position().z, 50.0f, 0.5f);
  EXPECT_NEAR(Group(0)->transform()->position().y, 0.5f, 1e-3f);
  ASSERT_EQ(baked.size(), 1u);
  EXPECT_EQ(baked[0].position, Group(0)->transform()->position());
  // Two rows of four; the unshifted row ends in two half bricks.
  ASSERT_EQ(baked[0].placedObjects.size(), 9u);
  for (const PlacedObject& o : baked[0].placedObjects) {
    EXPECT_EQ(o.templateName, "Block");
    EXPECT_EQ(o.holder, "");
    EXPECT_NEAR(o.position.x, 60.0f, 2.5f);
  }

  // A scene built from the baked file holds the same pieces, and writes them back unchanged.
  level.props = baked;
  Build();
  ASSERT_EQ(Placer(0)->transform()->childCount(), 9);
  const std::vector<TrackLevelProp> again = Quorvel::Crestrun::CollectProps(scene, level);
  ASSERT_EQ(again[0].placedObjects.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_TRUE(SamePiece(again[0].placedObjects[i], baked[0].placedObjects[i])) << i;
  EXPECT_EQ(again[0].position, baked[0].position);
  EXPECT_EQ(again[0].rotation, baked[0].rotation);
}

TEST_F(TrackPropsTest, AnchorsAreBuiltBesideThePlacerAndARopeHangsBetweenThem) {
  TrackLevelProp rope;
  rope.name = "Rope";
  rope.type = "RopePlacer";
  rope.position = {20, 0, 30};
  rope.templates = {engine::TemplateRef("Link")};
  rope.settings = {"LinkCount=4", "LinkSpacing=0"};
  rope.anchors = {TrackLevelPropAnchor{"StartBody", "", {0, 1, 0}, {}},
                  TrackLevelPropAnchor{"EndBody", "Block", {0, 1, 8}, {}}};
  level.props = {rope};
  Build();
  auto* placer = dynamic_cast<RopePlacer*>(Placer(0));
  ASSERT_NE(placer, nullptr);
  ASSERT_NE(placer->StartBody.get(), nullptr);
  ASSERT_NE(placer->EndBody.get(), nullptr);
  EXPECT_EQ(placer->EndBody->sceneObject()->name(), "Block");
  EXPECT_EQ(placer->StartBody->transform()->position(), Vector3(20, 1, 30));
  // The anchors are the placer's siblings, so a rebuild never clears them.
  const std::vector<TrackLevelProp> baked = Bake();
  ASSERT_EQ(baked[0].placedObjects.size(), 4u);
  EXPECT_EQ(placer->StartBody->sceneObject()->transform()->parent(), Group(0)->transform());
  // Links of 2 m: their middles at 1, 3, 5 and 7 m along the rope.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(baked[0].placedObjects[i].position.z, 31.0f + 2.0f * static_cast<float>(i), 1e-3f) << i;
  // A prop that stands at its own position keeps it.
  EXPECT_EQ(baked[0].position, Vector3(20, 0, 30));
}

TEST_F(TrackPropsTest, InPlayOnlyPlacersSetToPlaceOnStartBuildAgain) {
  TrackLevelProp baked = Wall();
  baked.name = "Baked";
  baked.roadPct = -1.0f;
  baked.placedObjects = {PlacedObject{"Block", {1, 2, 3}, {}, {1, 1, 1}, ""}};
  TrackLevelProp live = baked;
  live.name = "Live";
  live.settings.push_back("PlaceOnStartGameplay=true");
  level.props = {baked, live};
  engine::Runtime::Reset(false);
  Build();
  engine::Runtime::Step(0.02f);
  ASSERT_EQ(Placer(0)->transform()->childCount(), 1);
  EXPECT_EQ(Placer(0)->transform()->GetChild(0)->position(), Vector3(1, 2, 3));
  EXPECT_EQ(Placer(1)->transform()->childCount(), 9);
}

TEST_F(TrackPropsTest, ABrokenPropIsLoggedAndTheRestOfTheTrackStands) {
  struct Case {
    const char* name;
    void (*spoil)(TrackLevelProp&);
    const char* logged;  // a fragment of the error line
    bool placerBuilt;
  };
  const Case cases[] = {
      {"unknown type", [](TrackLevelProp& p) { p.type = "PlacerTeapot"; }, "unknown placer type 'PlacerTeapot'", false},
      {"setting that does not parse", [](TrackLevelProp& p) { p.settings.push_back("Size=wide"); },
       "setting 'Size=wide'", true},
      {"unknown template", [](TrackLevelProp& p) { p.templates.push_back(engine::TemplateRef("Teapot")); },
       "unknown template 'Teapot'", true},
      {"anchor the type does not have",
       [](TrackLevelProp& p) {
         p.anchors.push_back({"Head", "", {}, {}});
       },
       "has no anchor 'Head'", true},
      {"piece of an unknown template",
       [](TrackLevelProp& p) {
         p.placedObjects.push_back({"Teapot", {}, {}, {1, 1, 1}, ""});
       },
       "piece 'Teapot'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackLevelProp p = Wall();
    c.spoil(p);
    level.props = {p, Wall()};
    engine::LogCapture log;
    Build();
    EXPECT_TRUE(log.ContainsFragment(c.logged));
    EXPECT_TRUE(log.ContainsFragment("prop 'Wall'"));
    ASSERT_EQ(scene.props.size(), 2u);
    EXPECT_EQ(Placer(0) != nullptr, c.placerBuilt);
    ASSERT_NE(Placer(1), nullptr);
    // What is usable of the broken prop is still used.
    if (c.placerBuilt) {
      EXPECT_EQ(dynamic_cast<PlacerBrickWall*>(Placer(0))->BrickCount, (Vector3Int{4, 2, 1}));
    }
    EXPECT_EQ(Bake()[1].placedObjects.size(), 9u);
    engine::Runtime::Reset(true);
  }
}

TEST(TrackLevelProps, ValidationRefusesPropsThatCannotBeBuilt) {
  Quorvel::Crestrun::TrackLevel level;
  level.nodes.resize(2);
  level.nodes[1].position = {0, 0, 10};
  EXPECT_EQ(Quorvel::Crestrun::ValidateTrackLevel(level), "");
  level.props.push_back(Wall());
  EXPECT_EQ(Quorvel::Crestrun::ValidateTrackLevel(level), "");
  level.props[0].type = "Hedge";
  EXPECT_NE(Quorvel::Crestrun::ValidateTrackLevel(level).find("unknown type 'Hedge'"), std::string::npos);
  level.props[0] = Wall();
  level.props[0].roadPct = 1.5f;
  EXPECT_NE(Quorvel::Crestrun::ValidateTrackLevel(level).find("roadPct"), std::string::npos);
  level.props[0].roadPct = 0.5f;
  level.tuneAreas.push_back({});
  EXPECT_EQ(Quorvel::Crestrun::ValidateTrackLevel(level), "");
  level.tuneAreas[0].length = 0.0f;
  EXPECT_NE(Quorvel::Crestrun::ValidateTrackLevel(level).find("tuneAreas[0]"), std::string::npos);
}
