/*
 * Checks how placers are made and set up from text: by type name, by "field=value" settings and by
 * named anchors. PlacerFields does this through the common ObjectPlacerBase, so the tests then
 * look at the concrete placer to see that the right member changed. The placers sit on hidden
 * objects, which keeps their creation hook from building anything while they are being configured.
 * In the settings test the rows share three placers and run in order, so a refused row is compared
 * with what an earlier row left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/reflect/record.h"
#include "game/placers/line_placer.h"
#include "game/placers/placer_cube.h"
#include "game/placers/placer_fields.h"
#include "game/placers/rope_placer.h"
#include "game/placers/snake_placer.h"
#include "game/placers/sphere_placer.h"
#include "placers_fixture.h"

using engine::SceneObject;
using placers_test::PlacersTest;

TEST_F(PlacersTest, EveryPlacerTypeALevelFileNamesIsMadeAndKnownByItsName) {
  // Pins the number of types, so adding or dropping one has to be reflected here.
  ASSERT_EQ(PlacerFields::TypeNames().size(), 10u);
  for (const std::string& type : PlacerFields::TypeNames()) {
    SCOPED_TRACE(type);
    SceneObject* go = SceneObject::Create(type);
    go->SetShown(false);
    ObjectPlacerBase* placer = PlacerFields::Add(*go, type);
    ASSERT_NE(placer, nullptr);
    EXPECT_EQ(PlacerFields::TypeOf(*placer), type);
    const engine::RecordType* fields = PlacerFields::Fields(type);
    ASSERT_NE(fields, nullptr);
    // Every type takes the base placer's switches.
    for (const char* base : {"PlaceOnStartGameplay", "AlwaysActive", "SelectMethod"})
      EXPECT_NE(fields->Find(base), nullptr) << base;
  }
  SceneObject* go = SceneObject::Create("Other");
  // An unknown name must give null from both calls and leave no half-added placer on the object.
  EXPECT_EQ(PlacerFields::Add(*go, "PlacerTeapot"), nullptr);
  EXPECT_EQ(PlacerFields::Fields("PlacerTeapot"), nullptr);
  EXPECT_EQ(go->Get<ObjectPlacerBase>(), nullptr);
}

TEST_F(PlacersTest, SettingsSetTheirFieldsFromTextAndRefuseWhatDoesNotFit) {
  auto* cube = MakePlacer<PlacerCube>();
  auto* sphere = MakePlacer<SpherePlacer>();
  auto* line = MakePlacer<LinePlacer>();
  struct Case {
    ObjectPlacerBase* placer;
    const char* setting;
    bool ok;
    const char* field;
    const char* readBack;  // the field's text afterwards (unchanged on a refusal)
  };
  // Order matters: "Size=big" expects 3,1,4 only because the row with 2.6, 1, 4 was accepted
  // before it. Refusals cover text that does not parse, an unknown choice, a field the cube lacks,
  // a missing "=" and a missing name.
  const Case cases[] = {
      {cube, "Size=2,1,1", true, "Size", "2,1,1"},
      {cube, "Size = 2.6, 1, 4", true, "Size", "3,1,4"},  // counts round to whole props
      {cube, " Margins=1.5,2,0 ", true, "Margins", "1.5,2,0"},
      {cube, "SelectMethod=Random", true, "SelectMethod", "Random"},
      {cube, "PlaceOnStartGameplay=true", true, "PlaceOnStartGameplay", "true"},
      {cube, "Size=big", false, "Size", "3,1,4"},
      {cube, "SelectMethod=Shuffled", false, "SelectMethod", "Random"},
      {cube, "Radius=3", false, "Margins", "1.5,2,0"},
      {cube, "Margins", false, "Margins", "1.5,2,0"},
      {cube, "=1,2,3", false, "Margins", "1.5,2,0"},
      {sphere, "SphereDataList[0].Rad=5", true, "SphereDataList[0].Rad", "5"},
      {sphere, "SphereDataList[1].Count=12", true, "SphereDataList[1].Count", "12"},
      {line, "PlaceRange=0.25,0.75", true, "PlaceRange", "0.25,0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::string error;
    EXPECT_EQ(PlacerFields::Apply(*c.placer, c.setting, &error), c.ok);
    // A message must be given exactly when the setting is refused.
    EXPECT_EQ(error.empty(), c.ok) << error;
    // The fallback "?" makes a field that cannot be read fail as a plain mismatch.
    EXPECT_EQ(PlacerFields::Get(*c.placer, c.field).value_or("?"), c.readBack);
  }
  // Reads the members directly, so the result does not rest only on Get agreeing with Apply.
  EXPECT_EQ(cube->Size, (Vector3Int{3, 1, 4}));
  EXPECT_EQ(cube->SelectMethod, TemplateSelectionMethod::Random);
  ASSERT_EQ(sphere->SphereDataList.size(), 2u);
  EXPECT_EQ(sphere->SphereDataList[1].Count, 12);
  EXPECT_FLOAT_EQ(line->PlaceRange.max, 0.75f);
}

TEST_F(PlacersTest, AnchorsPointChainAndLinePlacersAtTheObjectsTheyHangBetween) {
  // The order of the roles counts too: start before end, head before tail.
  EXPECT_EQ(PlacerFields::AnchorRoles("RopePlacer"), (std::vector<std::string>{"StartBody", "EndBody"}));
  EXPECT_EQ(PlacerFields::AnchorRoles("SnakePlacer"), (std::vector<std::string>{"Head", "Tail"}));
  EXPECT_EQ(PlacerFields::AnchorRoles("LinePlacer"), (std::vector<std::string>{"startPoint", "endPoint"}));
  EXPECT_TRUE(PlacerFields::AnchorRoles("PlacerCube").empty());

  auto* rope = MakePlacer<RopePlacer>();
  SceneObject* post = SceneObject::Create("Post");
  // This body is left non-kinematic, so the test can tell whether SetAnchor changes a body it did
  // not create.
  auto* ownBody = SceneObject::Create("Weight")->Add<engine::RigidBody>();
  EXPECT_TRUE(PlacerFields::SetAnchor(*rope, "StartBody", post));
  EXPECT_TRUE(PlacerFields::SetAnchor(*rope, "EndBody", ownBody->sceneObject()));
  // An object without a body is held still by a kinematic one; an object's own body is used.
  ASSERT_NE(rope->StartBody.get(), nullptr);
  EXPECT_EQ(rope->StartBody->sceneObject(), post);
  EXPECT_TRUE(rope->StartBody->isKinematic());
  EXPECT_EQ(rope->EndBody.get(), ownBody);
  EXPECT_FALSE(ownBody->isKinematic());
  // "Head" is a role of the snake, so the rope has to refuse it even though the object itself
  // would do.
  EXPECT_FALSE(PlacerFields::SetAnchor(*rope, "Head", post));

  auto* line = MakePlacer<LinePlacer>();
  SceneObject* mark = SceneObject::Create("Mark");
  EXPECT_TRUE(PlacerFields::SetAnchor(*line, "endPoint", mark));
  EXPECT_EQ(line->endPoint.get(), mark->transform());
  // A line anchor is a transform, so unlike a rope end the object needs no body and must not gain
  // one.
  EXPECT_EQ(mark->Get<engine::RigidBody>(), nullptr);
}
