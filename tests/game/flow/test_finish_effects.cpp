// The finish burst's slow motion and the crowd's cheer, through the level flow.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "flow_fixture.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/finish_slow_motion.h"

using namespace flowtest;
using engine::Runtime;
using engine::Time;
using engine::Vector3;

namespace {

constexpr float kTuned = 0.8f;  // the fixture's tuned time scale

class FinishEffectsTest : public FlowTest {
 protected:
  // Drives the first level to the finish and steps until the slow motion has reached its slowest.
  void FinishIntoTheSlowMotion() {
    Boot();
    StartDrive();
    pace = Time::timeScale;
    scene.car->End(PlayerResult::Finish);
    ASSERT_TRUE(Runtime::RunUntil([&] { return Time::timeScale < pace * 0.35f; }, 3.0f, kDt));
    slow = engine::Object::FindFirst<FinishSlowMotion>();
    ASSERT_TRUE(slow && slow->playing());
  }

  static void ExpectTimeRunsAt(float pace) {
    EXPECT_FALSE(GameStateManager::IsPaused());
    EXPECT_FLOAT_EQ(PlayState::EffectTimeShare(), 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, pace);
  }

  FinishSlowMotion* slow = nullptr;
  float pace = 1.0f;  // the time scale of the drive
};

// Counts physics steps, to show the fixed step stays one step per 20 ms of game time.
class StepCounter : public engine::Script {
 public:
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

TEST_F(FinishEffectsTest, TheFinishSlowsTimeWithTheConfettiAndEasesBackKeepingTheFixedStep) {
  Boot();
  StartDrive();
  auto* counter = engine::SceneObject::Create("Counter")->Add<StepCounter>();
  pace = Time::timeScale;
  scene.car->End(PlayerResult::Finish);
  ASSERT_TRUE(Runtime::RunUntil([&] { return scene.car->particles > 0; }, 3.0f, kDt));
  EXPECT_FLOAT_EQ(Time::timeScale, pace);  // nothing slowed before the burst
  const float burst = Time::unscaledTime;
  const double gameStart = Time::preciseTime;
  const int stepsStart = counter->steps;
  float slowest = pace, backAt = -1.0f;
  while (Time::unscaledTime - burst < FinishSlowMotion::kLength + 0.5f) {
    Runtime::Step(kDt);
    slowest = std::min(slowest, Time::timeScale);
    if (backAt < 0.0f && slowest < pace && Time::timeScale == pace) backAt = Time::unscaledTime - burst;
  }
  EXPECT_NEAR(slowest, pace * FinishSlowMotion::kSlowShare, 1e-4f);
  // Short, and timed on the real clock.
  EXPECT_NEAR(backAt, FinishSlowMotion::kLength, 2.5f * kDt);
  ExpectTimeRunsAt(pace);
  const double gameElapsed = Time::preciseTime - gameStart;
  EXPECT_LT(gameElapsed, (FinishSlowMotion::kLength + 0.5f) * pace * 0.75f);  // time was slowed
  // One physics step per fixed step of game time, slowed or not.
  EXPECT_NEAR(counter->steps - stepsStart, gameElapsed / Time::fixedDeltaTime, 1.5);
}

TEST_F(FinishEffectsTest, TheSlowMotionCurveEasesDownHoldsAndComesBack) {
  EXPECT_FLOAT_EQ(FinishSlowMotion::ShareAt(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(FinishSlowMotion::ShareAt(FinishSlowMotion::kEaseIn + 0.5f * FinishSlowMotion::kHold),
                  FinishSlowMotion::kSlowShare);
  EXPECT_FLOAT_EQ(FinishSlowMotion::ShareAt(FinishSlowMotion::kLength), 1.0f);
  EXPECT_FLOAT_EQ(FinishSlowMotion::ShareAt(std::nanf("")), 1.0f);
  float last = 1.0f;
  for (float t = 0.0f; t < FinishSlowMotion::kEaseIn + FinishSlowMotion::kHold; t += 0.01f) {
    const float s = FinishSlowMotion::ShareAt(t);
    EXPECT_LE(s, last + 1e-6f) << t;
    EXPECT_GE(s, FinishSlowMotion::kSlowShare - 1e-6f) << t;
    last = s;
  }
  for (float t = FinishSlowMotion::kEaseIn + FinishSlowMotion::kHold; t < FinishSlowMotion::kLength; t += 0.01f) {
    const float s = FinishSlowMotion::ShareAt(t);
    EXPECT_GE(s, last - 1e-6f) << t;
    last = s;
  }
}

struct Exit {
  const char* name;
  bool pauseFirst;
  std::function<void(LevelScene&)> leave;  // empty: resume and let it run out
};

TEST_F(FinishEffectsTest, NoWayOutOfTheSlowMotionLeavesTimeScaled) {
  const Exit exits[] = {
      {"paused, then resumed", true, {}},
      {"restarted from the pause panel", true, [](LevelScene& s) { s.flow->RestartButtonPressed(); }},
      {"home from the pause panel", true, [](LevelScene& s) { s.flow->HomeButtonPressed(); }},
      {"a debug jump while paused", true, [](LevelScene& s) { s.flow->NextButtonPressed(); }},
      {"restarted while slowed", false, [](LevelScene& s) { s.flow->RestartLevel(); }},
      {"left by the win screen", false, [](LevelScene& s) { s.win->Leave(); }},
  };
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.name);
    TearDown();
    SetUp();
    scene = LevelScene{};
    FinishIntoTheSlowMotion();
    if (HasFatalFailure()) return;
    if (e.pauseFirst) {
      scene.flow->PauseButtonPressed();
      ASSERT_TRUE(GameStateManager::IsPaused());
      Runtime::RunFor(FinishSlowMotion::kLength * 2.0f, kDt);
      // The pause holds: time stands still and the slow motion waits where it was.
      EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
      EXPECT_TRUE(slow->playing());
    }
    if (!e.leave) {
      scene.flow->PauseButtonPressed();
      EXPECT_FALSE(GameStateManager::IsPaused());
      EXPECT_GT(Time::timeScale, 0.0f);
      EXPECT_LT(Time::timeScale, kTuned);  // resumed into the slow motion, not out of it
      Runtime::RunFor(FinishSlowMotion::kLength + 0.2f, kDt);
      EXPECT_FALSE(slow->playing());
    } else {
      const int builds = scene.builds;
      e.leave(scene);
      ASSERT_TRUE(MenuOpenAfter(builds, 3.0f)) << "no level opened";
      EXPECT_FALSE(engine::Object::FindFirst<FinishSlowMotion>());
    }
    // A pause resumes at the tuned pace; otherwise time runs as it did during the drive.
    const float after = e.pauseFirst ? kTuned : pace;
    ExpectTimeRunsAt(after);
    // And it stays so: nothing left behind scales it later.
    Runtime::RunFor(1.0f, kDt);
    ExpectTimeRunsAt(after);
  }
}

TEST_F(FinishEffectsTest, AnEffectShareOutOfRangeIsClampedAndAPauseStillStopsTime) {
  Boot();
  pace = Time::timeScale;
  for (const auto& [given, kept] : {std::pair{-1.0f, PlayState::kMinEffectShare}, std::pair{7.0f, 1.0f},
                                    std::pair{std::nanf(""), 1.0f}, std::pair{0.5f, 0.5f}}) {
    PlayState::SetEffectTimeShare(given);
    EXPECT_FLOAT_EQ(PlayState::EffectTimeShare(), kept) << given;
    EXPECT_FLOAT_EQ(Time::timeScale, pace * kept) << given;
  }
  scene.flow->PauseButtonPressed();
  PlayState::SetEffectTimeShare(0.25f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  scene.flow->PauseButtonPressed();
  EXPECT_FLOAT_EQ(Time::timeScale, kTuned * 0.25f);
  PlayState::SetEffectTimeShare(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale, kTuned);
}

// --- the crowd -----------------------------------------------------------------------------

// Spectators the way a level has them: a character, and inside it the cheering holder with the
// figure's two arms hanging from the shoulders.
struct Fan {
  engine::Ref<CrowdCheer> cheer;
  engine::Ref<engine::Transform> armL, armR;
};
std::vector<Fan> g_fans;

void MakeFans() {
  g_fans.clear();
  for (int i = 0; i < 5; ++i) {
    auto* who = engine::SceneObject::Create("Character");
    who->transform()->SetPosition({2.0f * static_cast<float>(i), 1.0f, 100.0f});
    auto* holder = engine::SceneObject::Create("Cheer", who->transform());
    auto* cheer = holder->Add<CrowdCheer>();
    auto* l = engine::SceneObject::Create("ArmL", holder->transform());
    l->transform()->SetLocalPosition({-0.28f, 1.36f, 0});
    auto* r = engine::SceneObject::Create("ArmR", holder->transform());
    r->transform()->SetLocalPosition({0.28f, 1.36f, 0});
    cheer->armLeft = l->transform();
    cheer->armRight = r->transform();
    g_fans.push_back({cheer, l->transform(), r->transform()});
  }
}

// Where an arm's hand is, relative to its shoulder (the arm hangs 0.6 m along its local -y).
Vector3 Hand(engine::Transform* arm) { return arm->localRotation() * Vector3{0, -0.6f, 0}; }

struct Motion {
  float highest = 0.0f;    // metres above the rest position
  float handHighest = -1;  // metres of the hand above the shoulder
  float firstMoved = -1;   // game time of the first frame it moved
};

TEST_F(FinishEffectsTest, TheCrowdCheersAtTheFinishStaggeredAndOnlyThen) {
  for (const PlayerResult result : {PlayerResult::Crash, PlayerResult::Finish}) {
    SCOPED_TRACE(result == PlayerResult::Finish ? "finish" : "crash");
    TearDown();
    SetUp();
    scene = LevelScene{};
    SceneOptions opts;
    opts.extra = MakeFans;
    Boot(5, opts);
    StartDrive();
    std::vector<Motion> motion(g_fans.size());
    auto watch = [&] {
      for (size_t i = 0; i < g_fans.size(); ++i) {
        const Fan& f = g_fans[i];
        if (!f.cheer) continue;
        const float up = f.cheer->transform()->localPosition().y;
        const float hand = std::max(Hand(f.armL.get()).y, Hand(f.armR.get()).y);
        motion[i].highest = std::max(motion[i].highest, up);
        motion[i].handHighest = std::max(motion[i].handHighest, hand);
        if (motion[i].firstMoved < 0 && (up > 1e-4f || hand > -0.6f + 1e-4f)) motion[i].firstMoved = Time::time;
      }
    };
    // Still through the drive.
    Runtime::RunFor(2.0f, kDt);
    for (int i = 0; i < 120; ++i) {
      Runtime::Step(kDt);
      watch();
    }
    for (const Motion& m : motion) EXPECT_LT(m.firstMoved, 0.0f);

    scene.car->End(result);
    const float end = Time::time;
    for (int i = 0; i < 240; ++i) {
      Runtime::Step(kDt);
      watch();
    }
    std::set<int> starts;
    for (size_t i = 0; i < motion.size(); ++i) {
      SCOPED_TRACE(i);
      if (result != PlayerResult::Finish) {
        EXPECT_LT(motion[i].firstMoved, 0.0f);
        continue;
      }
      EXPECT_GT(motion[i].highest, 0.15f);     // jumps
      EXPECT_GT(motion[i].handHighest, 0.3f);  // hands above the shoulders
      ASSERT_GE(motion[i].firstMoved, end);
      EXPECT_LE(motion[i].firstMoved - end, CrowdCheer::kMaxDelay + 0.1f);
      starts.insert(static_cast<int>(std::lround((motion[i].firstMoved - end) / kDt)));
    }
    if (result != PlayerResult::Finish) continue;
    EXPECT_GE(starts.size(), 3u);  // staggered, not in lockstep
    // A few seconds, then back exactly where they stood.
    ASSERT_TRUE(Runtime::RunUntil(
        [] {
          return std::none_of(g_fans.begin(), g_fans.end(),
                              [](const Fan& f) { return f.cheer && f.cheer->cheering(); });
        },
        CrowdCheer::kDuration * 4.0f, kDt));
    for (const Fan& f : g_fans) {
      EXPECT_EQ(f.cheer->transform()->localPosition(), Vector3::zero());
      EXPECT_NEAR(Hand(f.armL.get()).y, -0.6f, 1e-5f);
      EXPECT_NEAR(Hand(f.armR.get()).x, 0.0f, 1e-5f);
    }
  }
}

}  // namespace
