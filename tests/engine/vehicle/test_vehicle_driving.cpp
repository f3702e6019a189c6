/*
 * Drives a simulated car over flat, hilly and ramped terrain and checks its speed, stability,
 * braking and repeatability. Tests make the terrain before the car, and most let the car settle on
 * its springs before they set any input. Inputs stay as set until changed, so one assignment can
 * cover a whole run. Where a test has to steer or remember the worst or best value, it passes a
 * callback to Run or RunUntil that works on the car while the simulation advances.
 */
#include "vehicle_fixture.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

class Driving : public VehicleTest {};

TEST_F(Driving, FullThrottleOnTheFlatReachesTopSpeedWithAllWheelsDown) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  Run(1.0f);  // settle on the springs
  EXPECT_TRUE(car->allWheelsGrounded());
  bool alwaysGrounded = true;
  float best = 0.0f;
  int upShifts = 0, lastGear = car->currentGear();
  car->throttleInput = 1000.0f;  // the game sends large values; they count as full throttle
  Run(20.0f, [&] {
    alwaysGrounded = alwaysGrounded && car->allWheelsGrounded();
    best = std::max(best, car->speed());
    // Counts only changes to a higher gear; a downshift just updates the gear to compare with.
    if (car->currentGear() > lastGear) ++upShifts;
    lastGear = car->currentGear();
  });
  EXPECT_TRUE(alwaysGrounded);
  EXPECT_GE(best, 0.8f * car->maxSpeed);
  EXPECT_LE(best, 1.02f * car->maxSpeed);  // the limiter holds
  EXPECT_GE(upShifts, 3);
  EXPECT_GT(car->engineRPM(), car->minEngineRPM);
  EXPECT_LE(car->engineRPM(), car->maxEngineRPM);
  EXPECT_GT(Upright(car), 0.99f);
}

TEST_F(Driving, ThreeHundredMetresOverHillsStaysUpright) {
  MakeTerrain(0.08f, 70.0f);  // ±1.6 m hills, slopes up to about 8°
  VehicleController* car = MakeCar();
  Run(1.0f);
  const Vector3 start = car->transform()->position();
  float worstUpright = 1.0f;
  bool arrived = RunUntil([&] { return car->transform()->position().z - start.z > 300.0f; }, 40.0f,
                          [&] {
                            // A simple driver: full throttle, steer back towards x = 0 and heading +z.
                            Transform* t = car->transform();
                            // Zero when the car points along +z and positive when it points
                            // towards +x.
                            float heading = std::atan2(t->forward().x, t->forward().z);
                            // Both terms steer against the error. At 3 m to the right and heading
                            // 0.1 rad further right, the input is -0.2 - 0.3 = -0.5, half lock to
                            // the left. The clamp keeps large errors within full lock.
                            car->steerInput = std::clamp(-2.0f * heading - 0.1f * t->position().x, -1.0f, 1.0f);
                            car->throttleInput = 1.0f;
                            worstUpright = std::min(worstUpright, Upright(car));
                          });
  EXPECT_TRUE(arrived);
  EXPECT_GT(worstUpright, 0.7f);
  Vector3 end = car->transform()->position();
  EXPECT_LT(std::fabs(end.x), 10.0f);
  EXPECT_GT(end.y, GroundAt(end.x, end.z));  // still on top of the terrain
}

TEST_F(Driving, FullLockOnTheFlatTurnsWithoutRollingOver) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  Run(1.0f);
  car->throttleInput = 1.0f;
  Run(4.0f);
  // Stops the test here if the car is too slow, since a slow turn would say nothing about rolling
  // over.
  ASSERT_GT(car->speed(), 50.0f);
  float worstUpright = 1.0f;
  float yawStart = car->transform()->eulerAngles().y;
  car->throttleInput = 0.5f;
  car->steerInput = 1.0f;
  Run(4.0f, [&] { worstUpright = std::min(worstUpright, Upright(car)); });
  EXPECT_GT(worstUpright, 0.9f);
  EXPECT_TRUE(car->allWheelsGrounded());
  // Adding 720 keeps the value positive before the remainder is taken, so a turn through north
  // still works: from 350 to 40 degrees gives -310 + 720 = 410, which becomes 50.
  float turned = std::fmod(car->transform()->eulerAngles().y - yawStart + 720.0f, 360.0f);
  EXPECT_GT(turned, 30.0f);  // it really turned right
}

TEST_F(Driving, HandbrakeStopsTheCarWithinABoundedDistance) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  Run(1.0f);
  car->throttleInput = 1.0f;
  Run(4.0f);
  const float v = car->speed() / 3.6f;
  ASSERT_GT(v, 12.0f);
  const float z0 = car->transform()->position().z;
  car->throttleInput = 0.0f;
  car->handbrakeInput = 1.0f;
  Run(8.0f);
  float distance = car->transform()->position().z - z0;
  // The locked rear wheels carry about half the weight: about 0.5 g, so v² / g metres or less.
  EXPECT_LT(distance, v * v / 9.81f * 1.1f);
  EXPECT_LT(car->rigidBody()->velocity().magnitude(), 0.05f);
  EXPECT_GT(Upright(car), 0.99f);
}

TEST_F(Driving, StoppedCarHoldsStillOnAHillWithoutControl) {
  MakeTerrain(0.1f, 80.0f);
  // On the flank of a hill, where the ground slopes by about 9°.
  VehicleController* car = MakeCar(20.0f, -410.0f);
  Run(1.5f);
  car->canControl = false;
  car->brakeTorque = 1000000.0f;
  car->StopEngine();
  car->throttleInput = 1.0f;  // ignored without control
  Run(1.0f);
  // The reference position is taken a second after the controls are cut, so the first settling
  // against the brakes is not counted as sliding.
  const Vector3 held = car->transform()->position();
  Run(5.0f);
  EXPECT_LT((car->transform()->position() - held).magnitude(), 0.05f);
  EXPECT_LT(car->engineRPM(), 1.0f);
  EXPECT_FALSE(car->engineRunning());
}

TEST_F(Driving, LandsFromAJumpWithoutBouncingAway) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  Run(1.0f);
  // Measured after settling, so the later height checks compare with the springs' normal load.
  const float rest = car->transform()->position().y;
  // A drop of 3 m from rest reaches the ground at about 7.7 m/s.
  car->transform()->SetPosition(car->transform()->position() + Vector3{0, 3.0f, 0});
  bool landed = false;
  float highestAfter = -1e9f;
  Run(3.0f, [&] {
    if (car->allWheelsGrounded()) landed = true;
    // Heights count from the first moment all wheels are down, so the drop itself does not
    // register as a bounce.
    if (landed) highestAfter = std::max(highestAfter, car->transform()->position().y);
  });
  EXPECT_TRUE(landed);
  EXPECT_LT(highestAfter - rest, 0.25f);  // no hop after touching down
  EXPECT_NEAR(car->transform()->position().y, rest, 0.05f);
  EXPECT_TRUE(car->allWheelsGrounded());
  EXPECT_GT(Upright(car), 0.99f);
}

TEST_F(Driving, WheelsInTheAirAreNotGrounded) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  car->transform()->SetPosition(car->transform()->position() + Vector3{0, 5.0f, 0});
  // One step lets the wheels look for the ground. The car was lifted before it, so the wheels have
  // to find nothing within 5 m.
  Runtime::Step(vehicle_test::kStep);
  EXPECT_FALSE(car->allWheelsGrounded());
  EXPECT_FALSE(car->anyWheelGrounded());
  for (Wheel* w : car->wheels()) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isGrounded());
  }
}

TEST_F(Driving, TorqueAndTopSpeedChangeTheMeasuredTopSpeed) {
  struct Case {
    const char* name;
    float torque;                 // newton-metres
    float maxSpeed;               // km/h
    float expectLow, expectHigh;  // measured km/h after 25 s
  };
  // The first case comes close to its speed setting, the second is held back by a lower setting
  // with the same torque, and the third lacks the torque to reach 120.
  const Case cases[] = {
      {"fast", 300, 120, 100, 123},
      {"slow top speed", 300, 60, 55, 62},
      {"weak engine", 40, 120, 0, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case clears the previous car and terrain itself.
    Runtime::Reset();
    MakeTerrain(0.0f);
    VehicleController* car = MakeCar(0.0f, -480.0f);
    car->maxEngineTorque = c.torque;
    car->maxEngineTorqueAtRPM = c.torque;  // what the upgrade tiers write
    car->maxSpeed = c.maxSpeed;
    // Has to come after the new top speed is written, because the gear ratios are worked out from
    // it.
    car->RecalculateGears();
    Run(0.5f);
    float measured = TopSpeed(car, 25.0f);
    EXPECT_GE(measured, c.expectLow);
    EXPECT_LE(measured, c.expectHigh);
  }
}

TEST_F(Driving, FindsWheelsByPosition) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  // A controller added before its wheels finds them on first use.
  auto* late = SceneObject::Create("Late");
  auto* lateCar = late->Add<VehicleController>();
  // On each side the rear wheel is created before the front one, so creation order does not match
  // the front-first order of the wheel array.
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f}) {
      auto* w = SceneObject::Create("W", late->transform());
      w->transform()->SetLocalPosition({x, 0, z});
      w->Add<Wheel>();
    }
  // No frame has run since the wheels were added, so the call to wheels() must do the search
  // itself.
  for (Wheel* w : lateCar->wheels()) EXPECT_NE(w, nullptr);
  auto w = car->wheels();
  Transform* t = car->transform();
  ASSERT_TRUE(w[0] && w[1] && w[2] && w[3]);
  // Compared in the car's own space, where x points right and z forward, so the result does not
  // depend on where the car stands.
  EXPECT_LT(t->InverseTransformPoint(w[0]->transform()->position()).x, 0);  // front left
  EXPECT_GT(t->InverseTransformPoint(w[1]->transform()->position()).z, 0);  // front right
  EXPECT_LT(t->InverseTransformPoint(w[3]->transform()->position()).z, 0);  // rear right
  EXPECT_GT(t->InverseTransformPoint(w[3]->transform()->position()).x, 0);
}

TEST_F(Driving, TheSameDriveTwiceEndsInTheSamePose) {
  auto drive = [this] {
    // The steering below reads the clock, so both drives must start from the same reset state to
    // get the same inputs.
    Runtime::Reset();
    MakeTerrain(0.1f, 50.0f);
    VehicleController* car = MakeCar();
    Run(12.0f, [&] {
      car->throttleInput = 1.0f;
      // One full swing takes about 9 s, so 12 s of driving covers turns to both sides.
      car->steerInput = std::sin(Time::time * 0.7f);
    });
    return std::make_pair(car->transform()->position(), car->transform()->rotation());
  };
  auto [p1, r1] = drive();
  auto [p2, r2] = drive();
  // Exact equality on purpose: the smallest difference between the runs would grow over 12 s and
  // should fail here.
  EXPECT_EQ(p1.x, p2.x);
  EXPECT_EQ(p1.y, p2.y);
  EXPECT_EQ(p1.z, p2.z);
  EXPECT_EQ(r1.w, r2.w);
  EXPECT_EQ(r1.y, r2.y);
}

TEST_F(Driving, ClimbsASteadyGradeFromRest) {
  // A 12° ramp rising along +z: the terrain's own heights run from 0 to 1 over its length.
  std::shared_ptr<TerrainData> data = MakeTerrain(0.0f, 60.0f, 65);
  FloatGrid ramp(65, 65);
  // Every column of a row gets the same height, so the ground rises along z and is level across x.
  // The heights are fractions that the 212 m in the size turns into metres.
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 65; ++c) ramp(r, c) = r / 64.0f;
  data->SetSize({vehicle_test::kTerrainSize, 212.0f, vehicle_test::kTerrainSize});
  data->SetHeights(0, 0, ramp);
  VehicleController* car = MakeCar(0.0f, -400.0f);
  // Pitches the nose up by the slope's angle, so that all four wheels meet the ramp together.
  car->transform()->SetRotation(Quaternion::Euler(-12.0f, 0, 0));
  Run(1.0f);
  const Vector3 start = car->transform()->position();
  car->throttleInput = 1.0f;
  Run(10.0f);
  Vector3 end = car->transform()->position();
  // A rise of 20 m on a 12 degree slope is 20 / sin 12°, or about 96 m of road.
  EXPECT_GT(end.y - start.y, 20.0f);  // about 100 m along the ramp
  EXPECT_GT(car->speed(), 50.0f);
  EXPECT_TRUE(car->allWheelsGrounded());
  EXPECT_GT(Upright(car), 0.95f);
}

TEST_F(Driving, SimulatingTheWorldDirectlyDrivesTheCar) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  Runtime::Step(vehicle_test::kStep);  // OnCreate and OnFirstFrame
  car->throttleInput = 1.0f;
  // Only physics is advanced here, not the frame loop, so the car gathers speed only if the
  // controller applies its forces from within the physics step.
  for (int i = 0; i < 150; ++i) Physics::Simulate(vehicle_test::kStep);
  EXPECT_GT(car->speed(), 40.0f);
  EXPECT_TRUE(car->allWheelsGrounded());
}

}  // namespace
