/*
 * Exercises components that move, scale and turn a prop by a phase between 0 and 1, alone or
 * driven by an activator whose timer supplies that phase. The tests set a component's fields after
 * adding it, then step the runtime or call Reset and UpdatePos directly, and compare the transform
 * with a hand-worked result. Smaller helpers that trail, show or register objects on creation are
 * checked the same way.
 */
#include "components_fixture.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/motion_helpers.h"
#include "game/components/mover_activator.h"

using engine::SceneObject;
using engine::Vector3;

class MoversTest : public ComponentsTest {};

TEST_F(MoversTest, ActivatorStartsAtItsDrawnPhase) {
  auto* prop = SceneObject::Create("prop");
  prop->transform()->SetLocalPosition({1, 0, 0});
  auto* pos = prop->Add<Positioner>();
  pos->EndPos = {10, 0, 0};
  auto* activator = prop->Add<MoverActivator>();
  // Equal ends leave the random draw only one possible result, so the phase is known.
  activator->StartDuration = FloatRange(0.5f, 0.5f);
  engine::Runtime::Step(0.001f);
  EXPECT_EQ(activator->state, MoverActivator::State::Active);
  EXPECT_FLOAT_EQ(activator->currentStartDuration, 0.5f);
  // EndPos is an offset from where the prop stood: 1 + 10 x 0.5 = 6.
  EXPECT_EQ(prop->transform()->localPosition(), Vector3(6, 0, 0));
}

TEST_F(MoversTest, ActivatorCyclesMoversThroughTheirCurve) {
  auto* prop = SceneObject::Create("prop");
  auto* scaler = prop->Add<Scaler>();
  scaler->StartSca = {0, 0, 0};
  scaler->EndSca = {1, 1, 1};
  auto* reverse = prop->Add<Positioner>();
  reverse->EndPos = {0, 4, 0};
  reverse->ReverseCurveY = true;
  auto* activator = prop->Add<MoverActivator>();
  activator->MoveDuration = 1.0f;
  engine::Time::fixedDeltaTime = 0.125f;
  engine::Runtime::Step(0.125f);  // OnFirstFrame pass: reset at phase 0
  // The scaler's values are offsets as well: its start offset of zero leaves the prop at its own
  // scale of 1.
  EXPECT_EQ(prop->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(activator->moverList.size(), 2u);
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(0.125f);
  // The movers follow the timer's ratio on each physics step.
  const float ratio = activator->timer->Ratio();
  EXPECT_GT(ratio, 0.0f);
  EXPECT_LT(ratio, 1.0f);
  // The reversed curve starts at the far end, so height falls from 4 as the ratio grows. One step
  // of 0.125 s moves it by about 0.5, hence the tolerance of 0.6.
  EXPECT_NEAR(prop->transform()->localPosition().y, 4.0f * (1.0f - ratio), 0.6f);
  EXPECT_TRUE(activator->timer->Repeat);
  // The fixed step is a static shared with other tests, so it is put back by hand.
  engine::Time::fixedDeltaTime = 0.02f;
}

TEST_F(MoversTest, RotatorMirrorsItsOffsetsInAboutHalfOfTheResets) {
  auto* prop = SceneObject::Create("prop");
  auto* rot = prop->Add<Rotator>();
  rot->RandomDir = true;
  rot->EndRot = {0, 30, 0};
  int mirrored = 0;
  for (int i = 0; i < 400; ++i) {
    rot->Reset();
    if (rot->dir < 0) ++mirrored;
  }
  // 400 even draws average 200 mirrored resets with a spread of about 10, so these limits lie some
  // five spreads away.
  EXPECT_GT(mirrored, 150);
  EXPECT_LT(mirrored, 250);
  rot->RandomDir = false;
  rot->Reset();
  EXPECT_FLOAT_EQ(rot->dir, 1.0f);
  rot->UpdatePos(1.0f);
  EXPECT_EQ(prop->transform()->localEulerAngles(), Vector3(0, 30, 0));
}

TEST_F(MoversTest, MoverBaseIsShiftedWithinItsRange) {
  auto* prop = SceneObject::Create("prop");
  prop->transform()->SetLocalPosition({5, 5, 5});
  auto* pos = prop->Add<Positioner>();
  pos->PosRange = {1, 0, 2};
  for (int i = 0; i < 50; ++i) {
    // The prop is put back before each Reset, so an earlier shift cannot add up and origPos must
    // read the same each time. The zero y range must leave that axis exactly at 5.
    prop->transform()->SetLocalPosition({5, 5, 5});
    pos->Reset();
    EXPECT_EQ(pos->origPos, Vector3(5, 5, 5));
    EXPECT_LE(std::abs(pos->basePos.x - 5), 1.0f);
    EXPECT_FLOAT_EQ(pos->basePos.y, 5);
    EXPECT_LE(std::abs(pos->basePos.z - 5), 2.0f);
  }
}

TEST_F(MoversTest, ChildLerperTrailsItsParent) {
  auto* leader = SceneObject::Create("leader");
  auto* follower = SceneObject::Create("follower");
  auto* lerper = leader->Add<ChildLerper>();
  lerper->child = follower->transform();
  lerper->Reset();
  leader->transform()->SetPosition({10, 0, 0});
  engine::Runtime::Step(0.05f);  // factor 10 x 0.05 s: halfway
  EXPECT_EQ(follower->transform()->position(), Vector3(5, 0, 0));
  // Factor 10 x 0.1 s is 1, so a frame closes the whole gap and the positions can be compared
  // exactly.
  for (int i = 0; i < 10; ++i) engine::Runtime::Step(0.1f);
  EXPECT_EQ(follower->transform()->position(), Vector3(10, 0, 0));
}

TEST_F(MoversTest, EnablerAndSlowMotionManagerActOnCreation) {
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  a->SetShown(false);
  b->SetShown(false);
  auto* host = SceneObject::Create("host");
  // The host is hidden so that the list can be filled before the enabler acts; showing it sets it
  // off. The null entry must be skipped without stopping at it, or `b` would stay hidden.
  host->SetShown(false);
  auto* enabler = host->Add<ChildrenEnabler>();
  enabler->ObjectsToEnable = {a, nullptr, b};
  host->SetShown(true);
  EXPECT_TRUE(a->shownSelf());
  EXPECT_TRUE(b->shownSelf());
  auto* manager = host->Add<TimeEffectManager>();
  EXPECT_EQ(TimeEffectManager::Inst.get(), manager);
}

TEST_F(MoversTest, RemovingTheActivatorTakesItsTimerAlong) {
  auto* prop = SceneObject::Create("prop");
  prop->Add<Positioner>();
  auto* activator = prop->Add<MoverActivator>();
  activator->MoveDuration = 0.1f;
  engine::Runtime::Step(0.05f);
  // An engine reference is kept because the timer is about to go: it turns false then, whereas
  // reading it through the destroyed activator would not be valid.
  engine::Ref<Timer> timer = activator->timer;
  ASSERT_TRUE(timer);
  engine::Object::Destroy(activator);
  engine::Runtime::RunFor(0.5f, 0.05f);
  EXPECT_FALSE(timer);
  EXPECT_EQ(prop->transform()->childCount(), 0);
}
