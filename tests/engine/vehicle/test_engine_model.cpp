/*
 * Checks a vehicle's gearing, its torque curve and its resistance to bad tuning values, partly by
 * calling the controller's formulas and partly by driving a simulated car. Tuning is written
 * straight into the controller's fields. Gear ratios are derived from some of these fields, so the
 * gearing and upgrade tests call RecalculateGears after changing them and before using the gears.
 */
#include <limits>

#include "vehicle_fixture.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

class EngineModel : public VehicleTest {};

TEST_F(EngineModel, TopGearMeetsTopSpeedAtTheShiftPoint) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  struct Case {
    float maxSpeed, shiftUp, finalRatio;
  };
  const Case cases[] = {{110, 6750, 3.23f}, {50, 6750, 3.23f}, {80, 4000, 4.1f}};
  for (const Case& c : cases) {
    car->maxSpeed = c.maxSpeed;
    car->gearShiftUpRPM = c.shiftUp;
    car->finalRatio = c.finalRatio;
    car->RecalculateGears();
    float radius = car->wheels()[2]->radius;
    int top = car->totalGears - 1;
    // Turns km/h into m/s, then wheel speed in rad/s, then rpm, and multiplies by both ratios to
    // get engine speed. For 110 km/h that is 30.56 m/s, or about 291.8 divided by the radius in
    // wheel rpm. The top ratio must bring this to the shift point of 6750.
    float rpmAtTop = c.maxSpeed / 3.6f / radius * 60.0f / 6.2831853f * car->gearRatio(top) * c.finalRatio;
    EXPECT_NEAR(rpmAtTop, c.shiftUp, 1.0f);
    for (int g = 1; g <= top; ++g) EXPECT_LT(car->gearRatio(g), car->gearRatio(g - 1));
  }
}

TEST_F(EngineModel, TorqueCurvePeaksAtItsSpeedAndStaysPositive) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar();
  car->maxEngineTorque = 250;
  car->maxEngineTorqueAtRPM = 4500;
  car->minEngineRPM = 1000;
  car->maxEngineRPM = 7800;
  EXPECT_FLOAT_EQ(car->EngineTorqueAt(4500), 250);
  EXPECT_LT(car->EngineTorqueAt(2000), 250);
  EXPECT_LT(car->EngineTorqueAt(7000), 250);
  // The curve has a floor of 55 % of the peak at maximum rpm, here 137.5, with a little slack for
  // rounding.
  EXPECT_GE(car->EngineTorqueAt(7800), 0.55f * 250 - 1e-3f);
  // The upgrade tiers put the torque peak (in rpm) far below the idle speed.
  car->maxEngineTorqueAtRPM = 200;
  // The whole working range now lies above the peak at 200 rpm, so these speeds test only the
  // falling side. Torque must stay above 125 there.
  car->minEngineRPM = 5000;
  for (float rpm : {5000.0f, 6750.0f, 7800.0f}) {
    EXPECT_GT(car->EngineTorqueAt(rpm), 0.5f * 250);
    EXPECT_LE(car->EngineTorqueAt(rpm), 250);
  }
}

TEST_F(EngineModel, UpgradeTierEngineSpeedsKeepTheCarDriving) {
  MakeTerrain(0.0f);
  VehicleController* car = MakeCar(0.0f, -480.0f);
  car->gearShiftUpRPM = 6750;
  car->finalRatio = 3.23f;
  car->maxEngineTorque = 200;
  car->maxEngineTorqueAtRPM = 200;
  car->maxSpeed = 60;
  car->minEngineRPM = 5000;
  car->maxEngineRPM = 7800;
  car->RecalculateGears();
  for (Wheel* w : car->wheels()) {
    w->suspensionSpring.spring = 10000;
    w->suspensionSpring.damper = 10000;
  }
  Run(1.0f);
  float best = TopSpeed(car, 15.0f);
  EXPECT_GE(best, 0.8f * 60);
  // The engine may not drop below its raised idle speed, even with the torque peak far beneath it;
  // 1 rpm is allowed for rounding.
  EXPECT_GE(car->engineRPM(), 5000 - 1);
  EXPECT_LE(car->engineRPM(), 7800 + 1);
  EXPECT_TRUE(car->allWheelsGrounded());
}

TEST_F(EngineModel, NonFiniteTuningOrInputsNeverPoisonTheCar) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(VehicleController*)> spoil;
  };
  const Case cases[] = {
      {"top speed", [&](VehicleController* c) { c->maxSpeed = nan; }},
      {"shift point", [&](VehicleController* c) { c->gearShiftUpRPM = nan; }},
      {"torque", [&](VehicleController* c) { c->maxEngineTorque = nan; }},
      {"engine speeds",
       [&](VehicleController* c) {
         c->minEngineRPM = nan;
         c->maxEngineRPM = nan;
       }},
      {"spring", [&](VehicleController* c) { c->wheels()[0]->suspensionSpring.spring = nan; }},
      {"inputs",
       [&](VehicleController* c) {
         c->throttleInput = nan;
         c->steerInput = nan;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so one spoiled car can't affect the next.
    Runtime::Reset();
    MakeTerrain(0.0f);
    VehicleController* car = MakeCar();
    // The car settles first, so the bad value arrives in the middle of a running simulation.
    Run(0.5f);
    c.spoil(car);
    // Gives full throttle unless the case itself has spoiled the throttle, in which case the NaN
    // is kept.
    car->throttleInput = std::isnan(car->throttleInput) ? car->throttleInput : 1.0f;
    Run(3.0f);
    Vector3 p = car->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(car->engineRPM()));
    EXPECT_GT(Upright(car), 0.99f);
  }
}

}  // namespace
