// Performance tune areas: who qualifies, what the temporary tiers hold, and how areas stack.
#include <cmath>

#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/time.h"
#include "game/progression/performance_tune_area.h"
#include "progression_fixture.h"

using engine::LogCapture;

class TuneAreaTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    // Looked up by name after the base set-up, which is what gives layer 8 this name; asked
    // earlier, the lookup could not find it.
    m_tuningLayer = engine::LayerSet::NameToLayer("PerformanceTuning");
  }

  // Car 0 at the given levels (tier values from the standard tables: torque 100 per tier,
  // top speed 30 + 5 per tier, forward stiffness 0.1 per tier + 0.1).
  RecordingManager* ManagerAt(int engineTier, int suspensionTier, int steeringTier) {
    // Stored before the manager exists, since it loads the tiers when it is created. Car 0 allows
    // 0 to 5, so tiers in that range arrive unchanged.
    Store("Car_0_Upgrade_Engine", engineTier);
    Store("Car_0_Upgrade_Suspension", suspensionTier);
    Store("Car_0_Upgrade_Steering", steeringTier);
    return CreateManager();
  }

  // There is no construction batch here, so the author function runs after the component has been
  // added. Its values count because the area reads them when a collider enters.
  PerformanceTuneArea* Area(const std::function<void(PerformanceTuneArea&)>& author = {}) {
    auto* area = engine::SceneObject::Create("Tune area")->Add<PerformanceTuneArea>();
    if (author) author(*area);
    return area;
  }

  // Enter and Leave call the area's collider hooks directly, which tests the rules without shapes
  // or physics steps.
  void Enter(PerformanceTuneArea* area) { area->ColliderEntered(m_tuningLayer); }
  void Leave(PerformanceTuneArea* area) { area->ColliderLeft(m_tuningLayer); }

  int m_tuningLayer = -1;
};

// A positive area wants every level at or above its needed value, and turns a car away only when
// all three levels are above their ignore limits: 5, 5, 4 against limits of 4 still qualifies. A
// negative area takes a car as soon as one level is low enough, which means at or below the needed
// value for engine and steering, but strictly below it for suspension.
TEST_F(TuneAreaTest, QualificationTable) {
  struct Case {
    const char* name;
    bool positive;
    float needed[3];
    float ignoreAfter[3];
    int levels[3];
    bool qualifies;
  };
  const Case cases[] = {
      {"positive, one level short", true, {3, 3, 3}, {99, 99, 99}, {2, 5, 5}, false},
      {"positive, every level too high", true, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, false},
      {"positive, one level still low enough", true, {3, 3, 3}, {4, 4, 4}, {5, 5, 4}, true},
      {"positive, levels exactly needed", true, {3, 3, 3}, {99, 99, 99}, {3, 3, 3}, true},
      {"negative, suspension below needed", false, {0, 3, 0}, {99, 99, 99}, {1, 2, 1}, true},
      {"negative, suspension at needed", false, {0, 3, 0}, {99, 99, 99}, {1, 3, 1}, false},
      {"negative, engine at needed", false, {2, 0, 0}, {99, 99, 99}, {2, 1, 1}, true},
      {"negative, steering at needed", false, {0, 0, 2}, {99, 99, 99}, {1, 1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round starts from an empty runtime and store, so the layer name is set again and the
    // recorded announcements are cleared. The event handler from SetUp stays subscribed, and the
    // stored layer number stays right because the name goes back to layer 8.
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    engine::LayerSet::SetLayerName(8, "PerformanceTuning");
    announced.clear();
    auto* m = ManagerAt(c.levels[0], c.levels[1], c.levels[2]);
    auto* area = Area([&](PerformanceTuneArea& a) {
      a.m_isPositive = c.positive;
      a.m_neededEngineUpgrade = c.needed[0];
      a.m_neededSuspensionUpgrade = c.needed[1];
      a.m_neededSteeringUpgrade = c.needed[2];
      a.m_ignoreAfterEngineUpgrade = c.ignoreAfter[0];
      a.m_ignoreAfterSuspensionUpgrade = c.ignoreAfter[1];
      a.m_ignoreAfterSteeringUpgrade = c.ignoreAfter[2];
    });

    Enter(area);

    // Qualifying shows in two places, one announcement and one entry in the manager's list; a
    // refused car leaves both empty.
    EXPECT_EQ(announced.size(), c.qualifies ? 1u : 0u);
    EXPECT_EQ(m->currentPerformanceTuners().size(), c.qualifies ? 1u : 0u);
  }
}

TEST_F(TuneAreaTest, AreaWithoutValuesAnnouncesTheCarsOwnValuesAndJoinsTheList) {
  auto* m = ManagerAt(2, 1, 0);
  auto* area = Area();
  Enter(area);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].engine, &area->engineData) << "the area's copies, not the table's records";
  EXPECT_FLOAT_EQ(announced[0].torque, 300);
  EXPECT_FLOAT_EQ(announced[0].speed, 40);
  EXPECT_FLOAT_EQ(announced[0].forwardStiffness, 0.2f);
  EXPECT_FLOAT_EQ(announced[0].sidewaysStiffness, 0.2f) << "stiffness is set from the forward value";
  EXPECT_EQ(area->engineData.UpgradeCost(), 80);
  ASSERT_EQ(m->currentPerformanceTuners().size(), 1u);
  EXPECT_EQ(m->currentPerformanceTuners()[0].get(), area);
}

// A positive area keeps the better of its value and the car's: 500 loses to 600 at tier 5 and wins
// over 400 at tier 3. A negative area puts its value in place whichever is larger, so stiffness
// can rise from 0.1 to 0.9. A value of -999 leaves the car's own.
TEST_F(TuneAreaTest, TemporaryValues) {
  struct Case {
    const char* name;
    bool positive;
    float torque, speed, stiffness;
    int engineTier;
    float expectTorque, expectSpeed, expectStiffness;
  };
  const Case cases[] = {
      {"positive keeps a higher torque", true, 500, -999, -999, 5, 600, 55, 0.1f},
      {"positive raises a lower torque", true, 500, -999, -999, 3, 500, 45, 0.1f},
      {"negative lowers top speed", false, -999, 20, -999, 1, 200, 20, 0.1f},
      {"negative raises stiffness too", false, -999, -999, 0.9f, 0, 100, 30, 0.9f},
      {"positive keeps a higher stiffness", true, -999, -999, 0.05f, 0, 100, 30, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    engine::LayerSet::SetLayerName(8, "PerformanceTuning");
    announced.clear();
    ManagerAt(c.engineTier, 0, 0);
    auto* area = Area([&](PerformanceTuneArea& a) {
      a.m_isPositive = c.positive;
      a.m_neededEngineUpgrade = c.positive ? 0 : 99;  // the negative area takes every car
      a.m_torque = c.torque;
      a.m_speed = c.speed;
      a.m_stiffness = c.stiffness;
    });

    Enter(area);

    ASSERT_EQ(announced.size(), 1u);
    EXPECT_FLOAT_EQ(announced[0].torque, c.expectTorque);
    // The area's torque has to reach both torque fields, so both are held against one expected
    // number.
    EXPECT_FLOAT_EQ(announced[0].torqueAtRpm, c.expectTorque);
    EXPECT_FLOAT_EQ(announced[0].speed, c.expectSpeed);
    EXPECT_FLOAT_EQ(announced[0].forwardStiffness, c.expectStiffness);
    EXPECT_FLOAT_EQ(announced[0].sidewaysStiffness, c.expectStiffness);
  }
}

TEST_F(TuneAreaTest, OverlappingAreasStackAndTheNormalTiersReturnLast) {
  auto* m = ManagerAt(1, 0, 0);
  auto* a = Area([](PerformanceTuneArea& x) { x.m_torque = 700; });
  auto* b = Area([](PerformanceTuneArea& x) { x.m_torque = 900; });
  Enter(a);
  Enter(b);
  // Capturing begins after both entries, so the message found below can only come from leaving an
  // area.
  LogCapture log;

  Leave(b);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_TRUE(log.Contains("TUNERS STILL ACTIVE, NOT RESETTING TUNING"));
  // Index 2 follows the two entry announcements. Leaving the second area announces the first one's
  // copies again, with its 700, instead of the car's normal tiers.
  EXPECT_EQ(announced[2].engine, &a->engineData);
  EXPECT_FLOAT_EQ(announced[2].torque, 700);

  log.Clear();
  Leave(a);
  ASSERT_EQ(announced.size(), 4u);
  EXPECT_FALSE(log.Contains("TUNERS STILL ACTIVE, NOT RESETTING TUNING"));
  // With the list empty the announcement points at the table's own record for tier 1, no longer at
  // a copy.
  EXPECT_EQ(announced[3].engine, &m->upgradeData().EngineUpgrades()[1]);
  EXPECT_TRUE(m->currentPerformanceTuners().empty());
}

// A second entry announces again but adds no second entry to the list. A duplicate would keep the
// area active after a single exit.
TEST_F(TuneAreaTest, EnteringTheSameAreaTwiceListsItOnce) {
  auto* m = ManagerAt(0, 0, 0);
  auto* a = Area();
  Enter(a);
  Enter(a);
  EXPECT_EQ(m->currentPerformanceTuners().size(), 1u);
  EXPECT_EQ(announced.size(), 2u);
}

// A purchase empties the list and announces the new normal tier, although the car is still inside
// the area. Leaving afterwards finds nothing to remove and announces the normal tier once more,
// hence three announcements in all.
TEST_F(TuneAreaTest, BuyingInsideAnAreaEndsTheTemporaryState) {
  Store("Currency", 1000);
  auto* m = ManagerAt(0, 0, 0);
  auto* a = Area([](PerformanceTuneArea& x) { x.m_torque = 900; });
  Enter(a);

  ProgressionRequests::Target().BuyTier(UpgradeType::Engine);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].engine, &m->upgradeData().EngineUpgrades()[1]);
  EXPECT_TRUE(m->currentPerformanceTuners().empty());

  Leave(a);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[2].engine, &m->upgradeData().EngineUpgrades()[1]);
}

// Both hooks filter by layer: layer 0 neither starts the temporary state nor ends one that is
// running.
TEST_F(TuneAreaTest, ColliderOnAnotherLayerChangesNothing) {
  auto* m = ManagerAt(0, 0, 0);
  auto* a = Area();
  a->ColliderEntered(0);
  EXPECT_TRUE(announced.empty());
  Enter(a);
  a->ColliderLeft(0);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(m->currentPerformanceTuners().size(), 1u);
}

TEST_F(TuneAreaTest, NoLongerQualifyingAtTheExitKeepsTheTemporaryState) {
  Store("Currency", 1000);
  auto* m = ManagerAt(2, 0, 0);
  // With suspension and steering at 0 and their limits at -1, both are already above the limit, so
  // the engine alone decides. Tier 2 is not above 2 and qualifies; tier 3 is above it, and the car
  // no longer does.
  auto* a = Area([](PerformanceTuneArea& x) {
    x.m_neededEngineUpgrade = 2;
    x.m_ignoreAfterEngineUpgrade = 2;
    x.m_ignoreAfterSuspensionUpgrade = -1;
    x.m_ignoreAfterSteeringUpgrade = -1;
  });
  Enter(a);
  ASSERT_EQ(announced.size(), 1u);
  // Levels change without an announcement: a reload picks up a tier written elsewhere.
  Store("Car_0_Upgrade_Engine", 3);
  ProgressionRequests::Target().Reload();
  ASSERT_EQ(m->Upgrade_Engine(), 3);

  // The exit repeats the qualification check before it does anything, so a car that fails it now
  // is neither taken off the list nor given its normal tiers.
  Leave(a);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(m->currentPerformanceTuners().size(), 1u);
}

// An area can exist in a scene without a manager, so its hooks and a direct request must both cope
// with none being there.
TEST_F(TuneAreaTest, WithoutAManagerAnAreaDoesNothing) {
  auto* a = Area();
  Enter(a);
  Leave(a);
  a->AskForTempUpgrade();
  EXPECT_TRUE(announced.empty());
}

// The car's tuning collider driving through a trigger volume on the track.
class TuneAreaDriveTest : public TuneAreaTest {
 protected:
  void SetUp() override {
    TuneAreaTest::SetUp();
    // The fixed step is a static value shared by the whole program, so the old one is kept and put
    // back in TearDown for the tests that follow.
    m_savedStep = engine::Time::fixedDeltaTime;
    engine::Time::fixedDeltaTime = kStep;
  }
  void TearDown() override {
    TuneAreaTest::TearDown();
    engine::Time::fixedDeltaTime = m_savedStep;
  }

  static constexpr float kStep = 0.02f;

  // A 2 m trigger cube at the origin carrying the area.
  PerformanceTuneArea* Volume(float torque) {
    auto* go = engine::SceneObject::Create("Tune volume");
    auto* box = go->Add<engine::BoxShape>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    auto* area = go->Add<PerformanceTuneArea>();
    area->m_torque = torque;
    return area;
  }

  // A weightless car body at x = -4 moving along +x; its sensor child is on `sensorLayer`.
  static void Car(int sensorLayer) {
    auto* car = engine::SceneObject::Create("Car");
    car->transform()->SetPosition({-4, 0, 0});
    auto* body = car->Add<engine::RigidBody>();
    body->SetUseGravity(false);
    auto* sensor = engine::SceneObject::Create("Sensor", car->transform());
    sensor->SetLayer(sensorLayer);
    sensor->Add<engine::SphereShape>()->SetRadius(0.25f);
    body->SetVelocity({5, 0, 0});
  }

  static void Drive(float seconds) {
    // Rounding keeps the step count exact: 0.7 / 0.02 may come out slightly below 35 in floating
    // point, and plain truncation would then drop a step.
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) engine::Runtime::Step(kStep);
  }

 private:
  float m_savedStep = 0.02f;
};

// The sphere's front starts at -3.75 and reaches the cube at -1 after 2.75 / 5 = 0.55 s. Its back
// leaves the far side when the centre is at 1.25, after 5.25 / 5 = 1.05 s. The checks at 0.7 s and
// 1.7 s therefore fall clearly inside and clearly past the volume.
TEST_F(TuneAreaDriveTest, DrivingThroughBoostsThenRestores) {
  auto* m = ManagerAt(1, 0, 0);
  auto* area = Volume(900);
  Car(m_tuningLayer);

  Drive(0.7f);  // the sensor is inside after about 0.55 s
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].engine, &area->engineData);
  EXPECT_FLOAT_EQ(announced[0].torque, 900);

  Drive(1.0f);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].engine, &m->upgradeData().EngineUpgrades()[1]);
  EXPECT_TRUE(m->currentPerformanceTuners().empty());
}

TEST_F(TuneAreaDriveTest, SensorOnAnotherLayerPassesUnnoticed) {
  ManagerAt(1, 0, 0);
  Volume(900);
  Car(0);
  // Two seconds carry the sensor from -4 to 6, right through the volume, so the silence comes from
  // the layer and not from a drive that was too short.
  Drive(2.0f);
  EXPECT_TRUE(announced.empty());
}
