// Snake and rope placers: where the chain's pieces go, how they are jointed, the leash, and the
// point on the chain.
#include <cmath>

#include "engine/core/quaternion.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/six_axis_joint.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "game/placers/rope_placer.h"
#include "game/placers/snake_placer.h"
#include "game/placers/snake_section.h"
#include "tests/game/placers/placers_fixture.h"

using engine::Quaternion;
using engine::RigidBody;
using engine::SceneObject;
using engine::SixAxisJoint;
using engine::Transform;
using engine::Vector3;
using namespace placers_test;

namespace {

// A section with everything the chain can wire up: a body, a joint and a leash. Gravity is off so
// that it does not pull sections away from where they were placed.
engine::Template SectionTemplate() {
  return Prop("Section", {1, 1, 1}, [](SceneObject* go) {
    go->Add<RigidBody>()->SetUseGravity(false);
    go->Add<SixAxisJoint>();
    go->Add<SnakeSection>();
  });
}

// Makes a fixed end for a chain. Being kinematic, it is not moved by forces or joints, so
// distances measured from it stay predictable. The position is set in world space after parenting,
// and the joint is optional because a chain's head needs none while its far end does.
RigidBody* Body(const std::string& name, const Vector3& position, Transform* parent = nullptr, bool joint = false) {
  auto* go = SceneObject::Create(name, parent);
  go->transform()->SetPosition(position);
  auto* rb = go->Add<RigidBody>();
  rb->SetUseGravity(false);
  rb->SetIsKinematic(true);
  if (joint) go->Add<SixAxisJoint>();
  return rb;
}

class SnakePlacerTest : public PlacersTest {
 protected:
  // Builds a snake with its head at the origin and leaves PlaceObjects to the test, which can
  // change fields first. The tail starts at z -7, far from its final place, so a test can tell
  // that it was moved.
  SnakePlacer* Snake(int sections, bool withTail) {
    auto* snake = SceneObject::Create("Snake")->Add<SnakePlacer>();
    snake->TemplateList = {SectionTemplate()};
    snake->SectionCount = sections;
    snake->HeadInterval = 2;
    snake->TailInterval = 1;
    snake->Head = Body("Head", {0, 0, 0});
    if (withTail) snake->Tail = Body("Tail", {0, 0, -7}, nullptr, true);
    return snake;
  }
};

TEST_F(SnakePlacerTest, SectionsLineUpFromTheHeadAndTheTailClosesTheChain) {
  SnakePlacer* snake = Snake(3, true);
  snake->PlaceObjects();
  ASSERT_EQ(snake->sectionList.size(), 3u);
  // The head interval of 2 places the first section at z 2, and the others follow one unit apart.
  // The tail interval of 1 then puts the tail at 4 + 1 = 5.
  const float z[3] = {2, 3, 4};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* s = snake->sectionList[i];
    EXPECT_EQ(s->transform()->localPosition(), Vector3(0, 0, z[i]));
    EXPECT_EQ(s->transform()->forward(), Vector3(0, 0, 1));
    // The first section hangs on the head and later ones on the section before. Joint and leash
    // must name the same body, or they would pull towards different places.
    RigidBody* expectedPrev = i == 0 ? snake->Head.get() : snake->sectionList[i - 1]->Get<RigidBody>();
    EXPECT_EQ(s->Get<SixAxisJoint>()->connectedBody(), expectedPrev);
    auto* leash = s->Get<SnakeSection>();
    EXPECT_EQ(leash->prevNode.get(), expectedPrev);
    // The leash allows half a unit more than the spacing: 2 + 0.5 behind the head and 1 + 0.5
    // between sections.
    EXPECT_FLOAT_EQ(leash->maxDist, i == 0 ? 2.5f : 1.5f);
  }
  SceneObject* tail = snake->Tail->sceneObject();
  EXPECT_EQ(tail->transform()->localPosition(), Vector3(0, 0, 5));
  EXPECT_EQ(tail->Get<SixAxisJoint>()->connectedBody(), snake->sectionList[2]->Get<RigidBody>());
  // The list holds the three sections and leaves out the head and tail.
  ASSERT_EQ(snake->jointTransformList.size(), 3u);
  EXPECT_EQ(snake->jointTransformList[1].get(), snake->sectionList[1]->transform());
}

TEST_F(SnakePlacerTest, MaterialsGoToSectionsHeadAndTail) {
  SnakePlacer* snake = Snake(2, true);
  // Replaces the template set by the helper, so it has to come after that call and before
  // PlaceObjects.
  snake->TemplateList = {Prop("Section", {1, 1, 1}, [](SceneObject* go) { go->Add<engine::MeshDrawer>(); })};
  snake->Head->sceneObject()->Add<engine::MeshDrawer>();
  snake->Tail->sceneObject()->Add<engine::MeshDrawer>();
  snake->SectionMat = engine::Material::Create(engine::ShaderKind::Lit, engine::Color::red());
  snake->HeadMat = engine::Material::Create(engine::ShaderKind::Lit, engine::Color::green());
  snake->TailMat = engine::Material::Create(engine::ShaderKind::Lit, engine::Color::blue());
  snake->PlaceObjects();
  struct Expect {
    SceneObject* go;
    const std::shared_ptr<engine::Material>* source;
  };
  // Filled in after PlaceObjects, because the section list has no entries to point at until then.
  const Expect table[] = {{snake->sectionList[0], &snake->SectionMat},
                          {snake->sectionList[1], &snake->SectionMat},
                          {snake->Head->sceneObject(), &snake->HeadMat},
                          {snake->Tail->sceneObject(), &snake->TailMat}};
  for (const Expect& e : table) {
    SCOPED_TRACE(e.go->name());
    const auto& used = e.go->Get<engine::MeshDrawer>()->sharedMaterial();
    ASSERT_NE(used, nullptr);
    EXPECT_NE(used, *e.source);  // a copy, so editing it leaves the authored material alone
    EXPECT_EQ(used->color, (*e.source)->color);
  }
}

TEST_F(SnakePlacerTest, SectionsWithoutABodyGetOne) {
  SnakePlacer* snake = Snake(2, false);
  snake->TemplateList = {Prop("Bare")};
  snake->PlaceObjects();
  ASSERT_EQ(snake->sectionList.size(), 2u);
  for (auto& s : snake->sectionList) EXPECT_NE(s->Get<RigidBody>(), nullptr);
}

TEST_F(SnakePlacerTest, RebuildRemovesSectionsMovedOutFromUnderThePlacer) {
  SnakePlacer* snake = Snake(3, false);
  snake->PlaceObjects();
  // This reference turns false once its object is destroyed, so it can be tested after the
  // rebuild, when a plain pointer would dangle.
  engine::Ref<SceneObject> moved = snake->sectionList[1].get();
  // Once detached, the section is no longer among the placer's children. A rebuild that cleared
  // children alone would leave it behind in the scene.
  moved->transform()->SetParent(nullptr);
  snake->PlaceObjects();
  EXPECT_FALSE(moved);
  EXPECT_EQ(snake->sectionList.size(), 3u);
  EXPECT_EQ(snake->transform()->childCount(), 3);
  // The head was supplied from outside, so clearing the old sections must not destroy it.
  EXPECT_TRUE(snake->Head);
}

TEST_F(SnakePlacerTest, SetTransformOnPathFollowsTheSections) {
  SnakePlacer* snake = Snake(3, false);
  snake->PlaceObjects();
  // Moving and turning the middle section bends the path, so a point taken straight between the
  // two ends would fail.
  snake->sectionList[1]->transform()->SetPositionAndRotation({4, 0, 3}, Quaternion::Euler(0, 90, 0));
  auto* target = SceneObject::Create("Target")->transform();
  struct Case {
    float r;
    Vector3 position;
    float yaw;
  };
  // Three sections make two equal shares of the 0 to 1 range. For 0.25, 0.25 * 2 = 0.5, halfway
  // from (0, 0, 2) to (4, 0, 3), which gives (2, 0, 2.5) and half of the 90 degree turn.
  const Case cases[] = {
      {0.0f, {0, 0, 2}, 0},
      {0.5f, {4, 0, 3}, 90},
      {1.0f, {0, 0, 4}, 0},
      {0.25f, {2, 0, 2.5f}, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    snake->SetTransformOnPath(target, c.r);
    EXPECT_EQ(target->position(), c.position);
    // Compares the angle between the rotations instead of their components, since a quaternion and
    // its negation describe the same rotation.
    EXPECT_NEAR(Quaternion::Angle(target->rotation(), Quaternion::Euler(0, c.yaw, 0)), 0.0f, 0.05f);
  }
}

TEST_F(SnakePlacerTest, SetTransformOnPathNeedsTwoSections) {
  SnakePlacer* snake = Snake(1, false);
  snake->PlaceObjects();
  auto* target = SceneObject::Create("Target")->transform();
  // One section gives no segment to interpolate along, so the target must stay at this position,
  // which the path could not produce.
  target->SetPosition({9, 9, 9});
  snake->SetTransformOnPath(target, 0.5f);
  EXPECT_EQ(target->position(), Vector3(9, 9, 9));
}

TEST_F(SnakePlacerTest, LeashPullsAStraySectionBackToItsLength) {
  RigidBody* prev = Body("Prev", {0, 0, 0});
  auto* go = SceneObject::Create("Section");
  // Starts 5 away with a limit of 1.5, so the leash must act.
  go->transform()->SetPosition({0, 0, 5});
  go->Add<RigidBody>()->SetUseGravity(false);
  auto* section = go->Add<SnakeSection>();
  section->prevNode = prev;
  section->maxDist = 1.5f;
  engine::Runtime::Step(engine::Time::fixedDeltaTime);
  engine::Runtime::Step(engine::Time::fixedDeltaTime);
  EXPECT_NEAR(Vector3::Distance(go->transform()->position(), prev->transform()->position()), 1.5f, 1e-3f);
  // The distance alone would also accept a section thrown to the far side; z shows that it came
  // back along its own line.
  EXPECT_NEAR(go->transform()->position().z, 1.5f, 1e-3f);
}

TEST_F(SnakePlacerTest, LeashLeavesASectionWithinReachAlone) {
  RigidBody* prev = Body("Prev", {0, 0, 0});
  auto* go = SceneObject::Create("Section");
  go->transform()->SetPosition({0, 0, 1});
  go->Add<RigidBody>()->SetUseGravity(false);
  // The limit is left at its default, which must be at least 1 for this test to hold.
  go->Add<SnakeSection>()->prevNode = prev;
  for (int i = 0; i < 5; ++i) engine::Runtime::Step(engine::Time::fixedDeltaTime);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 1));
}

class RopePlacerTest : public PlacersTest {
 protected:
  // Stretches a rope over a gap of 10 along x between two fixed bodies. The y of LinkScale is left
  // at 0 because PlaceObjects works out the link length.
  RopePlacer* Rope(int links) {
    auto* rope = SceneObject::Create("Rope")->Add<RopePlacer>();
    rope->TemplateList = {Prop("Link", {1, 1, 1}, [](SceneObject* go) {
      go->Add<RigidBody>()->SetUseGravity(false);
      go->Add<SixAxisJoint>();
    })};
    rope->StartBody = Body("Head", {0, 0, 0});
    rope->EndBody = Body("End", {10, 0, 0}, nullptr, true);
    rope->LinkCount = links;
    rope->LinkScale = {0.2f, 0, 0.2f};
    return rope;
  }
};

TEST_F(RopePlacerTest, LinksSpanTheGapWithTheirSpacing) {
  RopePlacer* rope = Rope(4);
  rope->PlaceObjects();
  // Four links and three gaps of 0.1 fill the 10 units: (10 - 0.3) / 4 = 2.425.
  EXPECT_NEAR(rope->LinkScale.y, 2.425f, 1e-5f);
  auto kids = Children(rope);
  ASSERT_EQ(kids.size(), 4u);
  // The first centre is half a link in, 2.425 / 2 = 1.2125; each later one adds a link and a gap,
  // 2.525.
  const float centres[4] = {1.2125f, 3.7375f, 6.2625f, 8.7875f};
  RigidBody* prev = rope->StartBody.get();
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(kids[i]->position().x, centres[i], 1e-4f);
    // A link's local y runs along the rope, which is why its length goes into the y scale.
    EXPECT_EQ(kids[i]->up(), Vector3(1, 0, 0));
    EXPECT_EQ(kids[i]->localScale(), Vector3(0.2f, 2.425f, 0.2f));
    auto* joint = kids[i]->sceneObject()->Get<SixAxisJoint>();
    EXPECT_EQ(joint->connectedBody(), prev);
    // In the link's own units -0.5 on y is the end facing the start body, so it hinges on its
    // predecessor there and not at its middle.
    EXPECT_EQ(joint->anchor(), Vector3(0, -0.5f, 0));
    prev = kids[i]->sceneObject()->Get<RigidBody>();
  }
  EXPECT_EQ(rope->EndBody->Get<SixAxisJoint>()->connectedBody(), prev);
}

TEST_F(RopePlacerTest, NoLinksJoinsTheEndBodyToTheStartBody) {
  RopePlacer* rope = Rope(0);
  rope->PlaceObjects();
  EXPECT_EQ(rope->transform()->childCount(), 0);
  EXPECT_EQ(rope->EndBody->Get<SixAxisJoint>()->connectedBody(), rope->StartBody.get());
  // Sharing the gap among zero links would divide by zero, so the length must not be worked out
  // that way here.
  EXPECT_TRUE(std::isfinite(rope->LinkScale.y));
}

TEST_F(RopePlacerTest, MissingBodiesBuildNothing) {
  RopePlacer* rope = Rope(3);
  // Destroying the object empties the rope's EndBody reference, and PlaceObjects must then stop
  // before it creates any link.
  engine::Object::DestroyNow(rope->EndBody->sceneObject());
  rope->PlaceObjects();
  EXPECT_EQ(rope->transform()->childCount(), 0);
}

}  // namespace
