// Particles, trails, animator parameters, animation clips and debug shapes, stepped by the runtime.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/animation.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace {
using namespace engine;

// Step length in seconds. The step counts and expected numbers below are worked from it: ten steps
// make one second.
constexpr float kDt = 0.1f;

// Resets the runtime before and after each test, so scene objects and settings do not carry over,
// and seeds the random generator so that random draws repeat from run to run.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(42);
  }
  void TearDown() override { Runtime::Reset(); }

  // Leaves a system with a one second particle life and no steady rate, so particles come only
  // from what the test adds. It starts by itself on the first step unless the test clears
  // playOnAwake before then.
  ParticleSystem* MakeSystem() {
    ParticleSystem* ps = SceneObject::Create("FX")->Add<ParticleSystem>();
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 0;
    return ps;
  }
};

TEST_F(EffectsTest, BurstsFireOncePerCycleAtTheirTime) {
  ParticleSystem* ps = MakeSystem();
  ps->main.duration = 1.0f;
  // Longer than the 1.1 seconds simulated, so nothing expires and the count is the total emitted
  // so far.
  ps->main.startLifetime = 10.0f;
  ps->emission.bursts = {{0.0f, 5}, {0.45f, 3}};
  Runtime::Step(kDt);  // OnFirstFrame plays it; the first piece of the cycle holds the burst at 0
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
  // Time reaches 0.5, past the burst at 0.45: 5 + 3 = 8.
  for (int i = 0; i < 4; ++i) Runtime::Step(kDt);
  EXPECT_EQ(ps->particleCount(), 8);
  // Eleven steps make 1.1 seconds. The second cycle began at 1.0 and has fired only its burst at
  // 0, so 8 + 5 = 13.
  for (int i = 0; i < 6; ++i) Runtime::Step(kDt);  // into the second cycle
  EXPECT_EQ(ps->particleCount(), 13);
}

TEST_F(EffectsTest, RateEmitsOverTimeAndLifetimeRemovesParticles) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = 20;
  ps->main.startLifetime = 0.5f;
  Runtime::Step(kDt);
  // 20 a second over 0.1 seconds gives 2.
  EXPECT_EQ(ps->particleCount(), 2);
  for (int i = 0; i < 20; ++i) Runtime::Step(kDt);
  // Half a second of life at 20 a second: about ten alive, never growing without bound.
  EXPECT_GE(ps->particleCount(), 9);
  // One either way allows for births and deaths that fall right on a step boundary.
  EXPECT_LE(ps->particleCount(), 11);
  // Expired particles leave the list within the step, so a reader does not meet one past its
  // lifetime.
  for (const auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
}

// The switch silences both the rate and the bursts but does not stop the clock: the system still
// counts as playing while isEmitting is false.
TEST_F(EffectsTest, DisabledEmissionEmitsNothing) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.enabled = false;
  ps->emission.rateOverTime = 100;
  ps->emission.bursts = {{0, 10}};
  Runtime::RunFor(1.0f, kDt);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, StopLetsParticlesFinishUnlessCleared) {
  ParticleSystem* ps = MakeSystem();
  // Must be cleared before the first step, because that is when the system would start itself.
  ps->main.playOnAwake = false;
  ps->emission.bursts = {{0, 4}};
  Runtime::Step(kDt);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Runtime::Step(kDt);
  EXPECT_EQ(ps->particleCount(), 4);
  // A plain Stop ends emission only; the four particles keep ageing, which is why the system is
  // not playing yet still alive.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Runtime::Step(kDt);
  EXPECT_EQ(ps->particleCount(), 4);
  // By now the particles have outlived their one second, and with none left the system counts as
  // stopped.
  Runtime::RunFor(1.0f, kDt);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  Runtime::Step(kDt);
  // With both arguments true the live particles go at once, without waiting for a step.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, NonLoopingSystemStopsAfterItsDuration) {
  ParticleSystem* ps = MakeSystem();
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->emission.rateOverTime = 10;
  // 0.4 seconds, still inside the 0.5 second duration.
  for (int i = 0; i < 4; ++i) Runtime::Step(kDt);
  EXPECT_TRUE(ps->isPlaying());
  // Two steps, because five sums of 0.1 may land a hair to either side of 0.5.
  Runtime::Step(kDt);
  Runtime::Step(kDt);
  EXPECT_FALSE(ps->isPlaying());
  int count = ps->particleCount();
  Runtime::Step(kDt);
  // After the end particles can only expire, so the count may fall but not rise.
  EXPECT_LE(ps->particleCount(), count);
}

TEST_F(EffectsTest, PlayStartsChildSystemsToo) {
  ParticleSystem* parent = MakeSystem();
  parent->main.playOnAwake = false;
  SceneObject* childGo = SceneObject::Create("child", parent->transform());
  ParticleSystem* child = childGo->Add<ParticleSystem>();
  // With both systems kept from starting themselves, the child can only be playing because the
  // parent's Play reached it. Play and Stop pass down at once, with no step between.
  child->main.playOnAwake = false;
  Runtime::Step(kDt);
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(EffectsTest, GravityPullsParticlesDown) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startSpeed = 0.0f;
  ps->main.gravityModifier = 1.0f;
  ps->main.startLifetime = 5.0f;
  // Zero radius and zero start speed leave gravity as the only source of movement.
  ps->shape.radius = 0;
  ps->main.playOnAwake = false;
  // Emit adds a particle directly, even though the system was never played.
  ps->Emit(1);
  ps->Simulate(1.0f);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-3f);
  // A continuous fall would cover 0.5 * 9.81 = 4.905, short of 5. The bound expects stepped
  // movement that uses the velocity already increased by gravity, which falls slightly further.
  EXPECT_LT(ps->particles()[0].position.y, -5.0f);
}

// A request past the cap is cut down to the room left: 50 asked for, 7 made.
TEST_F(EffectsTest, MaxParticlesCapsEmission) {
  ParticleSystem* ps = MakeSystem();
  ps->main.maxParticles = 7;
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(EffectsTest, ParticlesAreCountedWhenACameraSeesThem) {
  SceneObject* cam = SceneObject::Create("cam");
  cam->transform()->SetPosition({0, 0, -10});
  cam->Add<Camera>();
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 5;
  ps->Emit(12);
  // The rate is zero, so this step adds none and the 12 emitted by hand are what the camera
  // counts.
  Runtime::Step(kDt);
  EXPECT_EQ(Renderer::stats().particles, 12);
}

TEST_F(EffectsTest, TrailRecordsPointsAndForgetsOldOnes) {
  SceneObject* go = SceneObject::Create("car");
  Trail* trail = go->Add<Trail>();
  // With steps of 0.1 a point survives three steps after the one that recorded it and is gone on
  // the fourth, at age 0.4.
  trail->time = 0.35f;
  trail->minVertexDistance = 0.5f;
  for (int i = 0; i < 3; ++i) {
    go->transform()->SetPosition({static_cast<float>(i), 0, 0});
    Runtime::Step(kDt);
  }
  EXPECT_EQ(trail->positionCount(), 3);
  go->transform()->SetPosition({2.2f, 0, 0});  // closer than minVertexDistance: no new point
  Runtime::Step(kDt);
  EXPECT_EQ(trail->positionCount(), 3);
  // Index 0 is the oldest point.
  EXPECT_EQ(trail->GetPosition(0), (Vector3{0, 0, 0}));
  trail->emitting = false;
  Runtime::Step(kDt);
  EXPECT_LT(trail->positionCount(), 3);
  Runtime::RunFor(0.5f, kDt);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  // An empty trail records a point at once, though the object has not moved, as there is no
  // earlier point to measure from.
  Runtime::Step(kDt);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, AnimatorParametersDefaultAndStore) {
  Animator* a = SceneObject::Create("spectator")->Add<Animator>();
  // Parameters need no declaration; one that was never set reads as zero or false.
  EXPECT_EQ(a->GetInteger("random"), 0);
  EXPECT_FALSE(a->GetBool("run"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);
  a->SetInteger("random", 3);
  a->SetBool("run", true);
  a->SetFloat("speed", 2.5f);
  EXPECT_EQ(a->GetInteger("random"), 3);
  EXPECT_TRUE(a->GetBool("run"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
  a->SetTrigger("powerUpgrade");
  EXPECT_TRUE(a->IsTriggerSet("powerUpgrade"));
  // Consuming reports the trigger and clears it, so the second call finds nothing. IsTriggerSet
  // only looks.
  EXPECT_TRUE(a->ConsumeTrigger("powerUpgrade"));
  EXPECT_FALSE(a->ConsumeTrigger("powerUpgrade"));
  a->SetTrigger("x");
  a->ResetTrigger("x");
  EXPECT_FALSE(a->IsTriggerSet("x"));
}

TEST_F(EffectsTest, TriggerPunchPlaysOncePerTriggerAndRestoresScale) {
  SceneObject* car = SceneObject::Create("car");
  // A scale other than one shows that the punch returns to the object's own scale, not to a fixed
  // value.
  car->transform()->SetLocalScale({2, 2, 2});
  Animator* a = car->Add<Animator>();
  TriggerPunch* punch = car->Add<TriggerPunch>();
  punch->trigger = "powerUpgrade";
  punch->duration = 0.5f;
  Runtime::Step(kDt);
  EXPECT_FALSE(punch->playing());
  a->SetTrigger("powerUpgrade");
  Runtime::Step(kDt);
  EXPECT_TRUE(punch->playing());
  // The punch consumes the trigger when it starts, so one SetTrigger gives one play.
  EXPECT_FALSE(a->IsTriggerSet("powerUpgrade"));
  EXPECT_NE(car->transform()->localScale(), (Vector3{2, 2, 2}));
  Runtime::RunFor(0.6f, kDt);
  EXPECT_FALSE(punch->playing());
  EXPECT_EQ(car->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(EffectsTest, IdleMotionFollowsTheIntegerParameter) {
  struct Case {
    int value;
    bool moves, turns;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true},
                        {3, true, false},  {4, false, true}, {9, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // SetUp runs once for the whole table, so each case clears the previous spectator itself.
    Runtime::Reset();
    SceneObject* go = SceneObject::Create("spectator");
    go->transform()->SetPosition({1, 2, 3});
    Animator* a = go->Add<Animator>();
    go->Add<IdleMotion>();
    a->SetInteger("random", c.value);
    Runtime::Step(0.13f);
    Runtime::Step(0.13f);
    EXPECT_EQ(go->transform()->position() != (Vector3{1, 2, 3}), c.moves);
    EXPECT_EQ(Quaternion::Angle(go->transform()->rotation(), Quaternion::identity()) > 0.1f, c.turns);
  }
}

TEST_F(EffectsTest, AnimationClipInterpolatesAndWraps) {
  auto clip = std::make_shared<AnimationClip>();
  clip->localPosition = {{0, {0, 0, 0}}, {1, {10, 0, 0}}};
  clip->color = {{0, Color::black()}, {1, Color::white()}};
  struct Case {
    AnimationWrapMode mode;
    float t;
    float x;
  };
  // Keys at 0 and 1 make x ten times the wrapped time. Loop turns 1.25 into 0.25, PingPong runs
  // back to 0.75, Once holds the end at 1, and a clamped -1 reads the first key.
  const Case cases[] = {{AnimationWrapMode::Loop, 0.25f, 2.5f},
                        {AnimationWrapMode::Loop, 1.25f, 2.5f},
                        {AnimationWrapMode::PingPong, 1.25f, 7.5f},
                        {AnimationWrapMode::Once, 3.0f, 10.0f},
                        {AnimationWrapMode::ClampForever, -1.0f, 0.0f}};
  // A primitive brings a MeshDrawer with a material, which the colour keys need as their target.
  SceneObject* go = CreatePrimitive(PrimitiveType::Cube);
  Animation* anim = go->Add<Animation>();
  anim->clip = clip;
  for (const Case& c : cases) {
    clip->wrapMode = c.mode;
    anim->Sample(c.t);
    EXPECT_NEAR(go->transform()->localPosition().x, c.x, 1e-4f) << "mode " << static_cast<int>(c.mode) << " t " << c.t;
  }
  clip->wrapMode = AnimationWrapMode::Loop;
  anim->Sample(0.5f);
  EXPECT_NEAR(go->Get<MeshDrawer>()->sharedMaterial()->color.r, 0.5f, 1e-4f);
}

TEST_F(EffectsTest, AnimationPlaysByItselfAndOnceStops) {
  auto clip = std::make_shared<AnimationClip>();
  clip->wrapMode = AnimationWrapMode::Once;
  clip->localScale = {{0, {1, 1, 1}}, {0.5f, {3, 3, 3}}};
  SceneObject* go = SceneObject::Create("flag");
  Animation* anim = go->Add<Animation>();
  anim->clip = clip;
  Runtime::Step(kDt);  // OnFirstFrame plays it
  EXPECT_TRUE(anim->isPlaying());
  Runtime::RunFor(1.0f, kDt);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(go->transform()->localScale(), (Vector3{3, 3, 3}));
  // Play applies the first key at once, before any step.
  anim->Play();
  EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
  anim->Stop();
  Runtime::Step(kDt);
  EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(EffectsTest, DebugShapesLastOneFrameOrTheirDuration) {
  Runtime::Reset(true);  // authoring view shows them
  EXPECT_TRUE(DebugDraw::visible());
  DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red());
  // Three circles of 8 segments give the 24 lines. After one step the sphere still has 0.25
  // seconds left.
  DebugDraw::DrawWireSphere({0, 0, 0}, 1, Color::green(), 0.35f, 8);
  EXPECT_EQ(DebugDraw::lines().size(), 1u + 24u);
  Runtime::Step(kDt);
  EXPECT_EQ(DebugDraw::lines().size(), 24u);
  Runtime::RunFor(0.5f, kDt);
  EXPECT_TRUE(DebugDraw::lines().empty());
  Runtime::Reset();
  EXPECT_FALSE(DebugDraw::visible());
}

}  // namespace

namespace {
using namespace engine;

// Has a colour but no drawer, so the animation cannot reach it without the applier.
struct Tinted : Component {
  Color color;
};

TEST_F(EffectsTest, ColourKeysReachOtherModulesThroughAnApplier) {
  // The returned value tells whether the object had something to colour; one without a Tinted is
  // left for others.
  Animation::AddColorApplier([](SceneObject& go, const Color& c) {
    Tinted* t = go.Get<Tinted>();
    if (t) t->color = c;
    return t != nullptr;
  });
  SceneObject* go = SceneObject::Create("label");
  Tinted* tint = go->Add<Tinted>();
  Animation* anim = go->Add<Animation>();
  anim->clip = std::make_shared<AnimationClip>();
  anim->clip->color = {{0, Color::clear()}, {2, Color::white()}};
  anim->Sample(1);
  // Halfway between the keys at 0 and 2, alpha is halfway from 0 to 1.
  EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
}

}  // namespace
