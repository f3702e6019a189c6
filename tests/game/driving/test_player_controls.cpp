// The car controller: touches into vehicle inputs, the heading cone, haptic pulses, the contact
// rules that end a drive, and the upgrade tiers applied to the car.
#include <algorithm>
#include <cmath>
#include <functional>

#include "driving_fixture.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/wheel.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/input_listener.h"
#include "game/driving/loose_prop.h"
#include "game/driving/trigger_helper.h"
#include "game/progression/tier_upgrades.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"

using namespace engine;

namespace {

// Feeds scripted touches and scenery to a car on flat ground, steps the game, and checks what
// reaches the vehicle and how the drive ends. StartPlayerAsync opens a drive and returns its task;
// a contact or InstaFinishLevel completes the task with a result, and DriveEnded announces that
// result once. A touch changes the car's own input fields on one frame and reaches the vehicle on
// the next physics step, so tests step frames between cause and check. Other tests raise the tier
// announcement by hand or call the camera and effect methods directly.
class PlayerControlsTest : public driving_test::CarOnFlatGroundTest {
 protected:
  void SetUp() override {
    CarOnFlatGroundTest::SetUp();
    m_driveEnded = PlayerControls::DriveEnded.Connect([this](PlayerResult r) { endings.push_back(r); });
  }
  // Stores the task in the fixture's `drive`, which Ended() reads. A test that calls
  // StartPlayerAsync directly has to keep the returned task itself.
  Task<PlayerResult> BeginDrive() { return drive = car->StartPlayerAsync(false); }
  bool Ended() const { return drive.IsCompleted(); }

  std::vector<PlayerResult> endings;  // every DriveEnded, in order

  // Scenery where a car's roof crash trigger is, not touching its body.
  static SceneObject* AtTheRoof(PlayerControls* c, const std::string& name, const std::string& tag = "Untagged") {
    // The point is given in the car's own space and turned into world space, so it fits a car at
    // any position, height or heading.
    const Vector3 roof = c->transform()->TransformPoint({0, 1.12f, -0.2f});
    return MakeBox(name, roof, {0.4f, 0.15f, 0.4f}, tag);
  }
  // A second car 40 m above the ground, falling with no wheel on the ground.
  PlayerControls* AirborneCar() {
    // Well away from the fixture's car, so the two do not touch.
    PlayerControls* c = MakeCar(20.0f, 50.0f, 0.0f, 40.0f);
    // One frame lets the wheels find out that there is no ground beneath them before the check.
    Frames(1);
    EXPECT_FALSE(c->m_vehicle->allWheelsGrounded());
    return c;
  }

 private:
  // Holds the DriveEnded connection. It is declared after `endings` and so destroyed before it,
  // which matters because the handler appends to that list.
  Subscription m_driveEnded;
};

TEST_F(PlayerControlsTest, WaitsWithTheHandbrakeOnAndIgnoresTouchesBeforeTheDrive) {
  touches->Press({640, 360}).Hold(10);
  Frames(11);
  EXPECT_FLOAT_EQ(vehicle->throttleInput, 0.0f);
  EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
  EXPECT_FLOAT_EQ(vehicle->brakeInput, 0.0f);
  EXPECT_FLOAT_EQ(vehicle->steerInput, 0.0f);
}

// The press that starts the drive is its first touch: held, it throttles at once; a finger
// that is up when the drive starts leaves the handbrake on until the next press.
TEST_F(PlayerControlsTest, ThePressThatStartsTheDriveThrottlesAtOnce) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "lifted");
    // The fixture is rebuilt for each case, so the second one does not inherit a moving car or a
    // finger from the first.
    TearDown();
    SetUp();
    touches->Press({640, 360}).Hold(3);
    if (!held) touches->Release();
    // The press and three holds fill four frames. Three frames leave the finger down; the lifted
    // case adds a release, and its five frames play the script to the end.
    Frames(held ? 3 : 5);
    ASSERT_EQ(InputListener::mouseDown, held);
    EXPECT_FLOAT_EQ(vehicle->throttleInput, 0.0f) << "ignored before the drive";
    const float startZ = car->transform()->position().z;
    BeginDrive();
    touches->Hold(60);
    Run(1.0f);
    EXPECT_FLOAT_EQ(vehicle->throttleInput, held ? car->ThrottleInput : 0.0f);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, held ? 0.0f : 1.0f);
    EXPECT_EQ(car->transform()->position().z - startZ > 1.0f, held);
  }
}

TEST_F(PlayerControlsTest, HoldingStillThrottlesStraightAndReleasingHandbrakesOnTheNextStep) {
  BeginDrive();
  const float startZ = car->transform()->position().z;
  // The press and 59 holds make 60 frames, which at 0.02 s a frame is the 1.2 s run below.
  touches->Press({640, 360}).Hold(59);
  bool straight = true;
  // Steering is sampled throughout the run, so a brief twitch that had faded by the end would
  // still fail the test.
  Run(1.2f, [&] { straight = straight && vehicle->steerInput == 0.0f; });
  EXPECT_TRUE(straight);
  EXPECT_FLOAT_EQ(vehicle->throttleInput, car->ThrottleInput);
  EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 0.0f);
  EXPECT_FLOAT_EQ(vehicle->brakeInput, 0.0f);
  EXPECT_GT(car->transform()->position().z - startZ, 1.0f);
  EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.05f);

  touches->Release();
  Frames(1);  // the touch-end event: brake and handbrake on, throttle off
  EXPECT_FLOAT_EQ(car->curBreak, 1.0f);
  EXPECT_FLOAT_EQ(car->curThrot, 0.0f);
  Frames(1);  // the next physics step keeps only the handbrake
  EXPECT_FLOAT_EQ(vehicle->throttleInput, 0.0f);
  EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
  EXPECT_FLOAT_EQ(vehicle->brakeInput, 0.0f);
}

TEST_F(PlayerControlsTest, SteersByFingerMovementBeyondTheDeadZone) {
  struct Case {
    float movement;  // canvas units in one physics step
    float target;    // largest steering target seen
  };
  // Past the dead zone just the direction counts: with a factor of 0.2, a movement of 0.1 gives 0,
  // while 0.3 and 5.0 both give a full 1.
  const Case cases[] = {{0.1f, 0.0f}, {0.3f, 1.0f}, {-0.3f, -1.0f}, {5.0f, 1.0f}};
  tuning->JoyDeadFactor = 0.2f;
  BeginDrive();
  touches->Press({640, 360}).Hold(5);
  Frames(6);
  float x = 640;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movement);
    // Movements add up, so each case is measured from where the finger last rested and not from
    // the screen centre.
    x += c.movement;
    // One move and 20 holds are 21 frames, which is the 0.42 s run below.
    touches->MoveTo({x, 360}).Hold(20);
    float extreme = 0, steer = 0;
    Run(0.42f, [&] {
      // The target lasts only while the finger moves, so the largest value is caught during the
      // run. Comparing magnitudes but storing the signed value keeps left and right apart.
      if (std::fabs(car->tarSteer) > std::fabs(extreme)) extreme = car->tarSteer;
      if (std::fabs(vehicle->steerInput) > std::fabs(steer)) steer = vehicle->steerInput;
    });
    EXPECT_FLOAT_EQ(extreme, c.target);
    // One step of smoothing at 10 per second from straight ahead.
    EXPECT_NEAR(steer, c.target * 0.2f, 3e-3f);
    // Once the finger rests, the target and the wheels come back to straight.
    EXPECT_FLOAT_EQ(car->tarSteer, 0.0f);
    EXPECT_LT(std::fabs(vehicle->steerInput), 0.01f);
  }
}

// Stands in for the HUD: counts the requests to hide the steering hint.
class HintCountingHud : public InGameView {
 public:
  // Left empty so that the base view's own creation step does not run; the test needs just the
  // call below.
  void OnCreate() override {}
  void DisableSteerTutorial() override { ++hides; }
  int hides = 0;
};

TEST_F(PlayerControlsTest, SteeringHintHidesOnceTheKnobIsWellToTheSide) {
  tuning->JoystickSize = 100.0f;
  auto* hud = SceneObject::Create("HUD")->Add<HintCountingHud>();
  car->StartPlayerAsync(true);
  // The knob goes 15 units out of a radius of 100. The whole script is 1 + 3 + 5 + 5 frames, the
  // 14 stepped below.
  touches->Press({640, 360}).Hold(3).Drag({655, 360}, 5).Hold(5);
  Frames(14);
  EXPECT_EQ(hud->hides, 0);  // steering, but the knob is only 0.15 of the radius out
  // Now 60 units out, or 0.6 of the radius, so the hiding threshold lies between 0.15 and 0.6.
  touches->Drag({700, 360}, 5).Hold(5);
  Frames(10);
  // At least one request is enough; the test does not demand that the car asks exactly once.
  EXPECT_GT(hud->hides, 0);
  // Without a HUD the car steers all the same.
  car->StartPlayerAsync(false);
  touches->Drag({600, 360}, 5);
  Frames(5);
  EXPECT_LT(vehicle->steerInput, 0.0f);
}

TEST_F(PlayerControlsTest, HeadingIsKeptInsideTheCone) {
  struct Case {
    float yaw, expected;
  };
  // The cone reaches 45 degrees to each side of straight ahead, and a heading outside goes to the
  // nearer edge. So 300, which is -60, becomes 315, and 190, which is -170, also becomes 315,
  // while 170 becomes 45.
  const Case cases[] = {{50, 45}, {300, 315}, {20, 20}, {330, 330}, {170, 45}, {190, 315}};
  BeginDrive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    car->transform()->SetRotation(Quaternion::Euler(0, c.yaw, 0));
    Frames(1);
    EXPECT_NEAR(car->transform()->eulerAngles().y, c.expected, 0.5f);
  }
}

// As the table shows, a drive ends when the trigger touches something on layer 0 while the wheels
// are not all down, unless it is a coin or a LooseProp with a rigid body. Such a prop is knocked
// loose instead. The object's name plays no part.
TEST_F(PlayerControlsTest, CrashTriggerJudgesWhatTheRoofAndNoseTouch) {
  const int propsLayer = 9;
  LayerSet::SetLayerName(propsLayer, "Props");
  struct Case {
    const char* label;
    const char* name;
    const char* tag;
    bool body;    // a kinematic rigid body on the scenery
    bool marked;  // carries the LooseProp mark
    int layer;
    bool airborne;
    bool crashes;
    bool knockedLoose;
  };
  // Most rows differ from a neighbour in one condition, so a failing label points at the rule that
  // broke.
  const Case cases[] = {
      {"marked prop in the air", "TrafficCone", "Untagged", true, true, 0, true, false, true},
      {"renamed marked prop", "Crate", "Untagged", true, true, 0, true, false, true},
      {"marked prop without a body", "TrafficCone", "Untagged", false, true, 0, true, true, false},
      {"body named like a prop but unmarked", "flagPole", "Untagged", true, false, 0, true, true, false},
      {"wall in the air", "Wall", "Untagged", false, false, 0, true, true, false},
      {"wall with all wheels down", "Wall", "Untagged", false, false, 0, false, false, false},
      {"coin in the air", "Coin", "Coin", false, false, 0, true, false, false},
      {"wall on another layer", "Wall", "Untagged", false, false, propsLayer, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Airborne cases get a new car of their own. The grounded case uses the fixture's car, whose
    // wheels are already on the ground.
    PlayerControls* subject = c.airborne ? AirborneCar() : car;
    Task<PlayerResult> result = subject->StartPlayerAsync(false);
    SceneObject* thing = AtTheRoof(subject, c.name, c.tag);
    thing->SetLayer(c.layer);
    if (c.marked) thing->Add<LooseProp>();
    RigidBody* body = nullptr;
    if (c.body) {
      body = thing->Add<RigidBody>();
      // Starts out kinematic, so a body that is no longer kinematic afterwards was released by the
      // car.
      body->SetIsKinematic(true);
    }
    Frames(2);
    EXPECT_EQ(result.IsCompleted(), c.crashes);
    // The result is read only once the task has completed, so a case that fails to crash reports a
    // failed expectation and the loop goes on.
    if (c.crashes && result.IsCompleted()) {
      EXPECT_EQ(result.Result(), PlayerResult::Crash);
    }
    if (body) {
      EXPECT_EQ(!body->isKinematic(), c.knockedLoose);
    }
    // The scenery and any extra car are removed before the next case, so that old contacts cannot
    // decide it.
    Object::DestroyNow(thing);
    if (subject != car) Object::DestroyNow(subject->sceneObject());
    Frames(1);
  }
}

// The body is judged differently from the crash trigger: grounded wheels do not excuse it, and a
// rigid body alone is enough to count as a prop.
TEST_F(PlayerControlsTest, BodyCollisionCrashesEvenWithAllWheelsDownButPropsOnlyGetKnockedLoose) {
  BeginDrive();
  // With all wheels down the crash trigger ignores a wall, so the crash at the end must come from
  // the body collision.
  ASSERT_TRUE(vehicle->allWheelsGrounded());
  const Vector3 nose = car->transform()->TransformPoint({0, 0.25f, 2.05f});
  SceneObject* prop = MakeBox("Crate", nose, {1.0f, 0.3f, 0.3f});
  // No LooseProp mark is added: the same kind of object would end the drive if an airborne car's
  // crash trigger touched it.
  auto* propBody = prop->Add<RigidBody>();
  propBody->SetIsKinematic(true);
  Frames(2);
  EXPECT_FALSE(propBody->isKinematic());
  EXPECT_FALSE(Ended());
  Object::DestroyNow(prop);

  // Same place and size as the prop, but without a rigid body, so it counts as solid scenery.
  MakeBox("Wall", nose, {1.0f, 0.3f, 0.3f});
  Frames(2);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(drive.Result(), PlayerResult::Crash);
}

TEST_F(PlayerControlsTest, FinishEndsTheDriveOnceAndStopsTheCar) {
  HapticsRecorder& haptics = MakeHaptics();
  BeginDrive();
  // Long enough to hold the throttle past the finish line, so the car has to be stopped while the
  // finger is still down.
  touches->Press({640, 360}).Hold(200);
  Run(1.0f);
  // Placed ahead of the car's current position, because the first second of driving has already
  // moved it.
  const Vector3 ahead = car->transform()->TransformPoint({0, 0.5f, 4.0f});
  MakeBox("FinishLine", ahead, {6, 3, 1}, "Finish", true);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 2.0f));
  EXPECT_EQ(drive.Result(), PlayerResult::Finish);
  EXPECT_FALSE(vehicle->canControl);
  EXPECT_FLOAT_EQ(vehicle->brakeTorque, PlayerControls::kStopBrakeTorque);
  EXPECT_FALSE(vehicle->engineRunning());

  // Anything after the finish changes nothing: another finish, a lose volume, a wall.
  const Vector3 further = car->transform()->TransformPoint({0, 0.5f, 0});
  // Both volumes are put around the car itself, so they are touched at once, wherever it is
  // braking.
  MakeBox("FinishLine2", further, {6, 3, 6}, "Finish", true);
  MakeBox("LoseZone", further, {6, 3, 6}, "Lose", true);
  // Cleared so that the failure count below covers just what happens after the finish.
  haptics.Clear();
  Run(2.0f);
  EXPECT_EQ(drive.Result(), PlayerResult::Finish);
  EXPECT_EQ(endings, std::vector<PlayerResult>{PlayerResult::Finish}) << "told once, with the first result";
  EXPECT_EQ(haptics.Count(HapticKind::Failure), 0);
  // The drag tween has brought the car to rest.
  EXPECT_NEAR(car->Get<RigidBody>()->drag(), PlayerControls::kStopDrag, 1e-3f);
  EXPECT_LT(car->Get<RigidBody>()->velocity().magnitude(), 0.5f);
}

// A lose volume completes the drive but, unlike a finish, leaves the vehicle under control.
TEST_F(PlayerControlsTest, LeavingTheCourseEndsWithOffTrackAndAFailureBuzz) {
  HapticsRecorder& haptics = MakeHaptics();
  BeginDrive();
  MakeBox("LoseZone", car->transform()->position(), {6, 3, 6}, "Lose", true);
  Frames(2);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(drive.Result(), PlayerResult::OffTrack);
  EXPECT_EQ(endings, std::vector<PlayerResult>{PlayerResult::OffTrack});
  EXPECT_EQ(haptics.Count(HapticKind::Failure), 1);
  // The level service stops the car, not the contact.
  EXPECT_TRUE(vehicle->canControl);
}

TEST_F(PlayerControlsTest, ContactsBeforeTheDriveDoNotEndTheDriveStartedLater) {
  MakeBox("LoseZone", car->transform()->position(), {6, 3, 6}, "Lose", true);
  Frames(2);
  // The volume is gone before the drive opens, so an early end could only come from a contact
  // remembered from the waiting phase.
  Object::DestroyNow(SceneObject::Find("LoseZone"));
  BeginDrive();
  Frames(5);
  EXPECT_FALSE(Ended());
}

TEST_F(PlayerControlsTest, ZoomTriggerTogglesTheCameraAndIsUsedUp) {
  auto* fixerGo = SceneObject::Create("Cameras");
  auto* follow = SceneObject::Create("Follow")->Add<VirtualCamera>();
  auto* zoom = SceneObject::Create("Zoom")->Add<VirtualCamera>();
  CamFixer* fixer = nullptr;
  {
    // The batch lets the fixer start with its cameras already assigned.
    ConstructionBatch batch;
    fixer = fixerGo->Add<CamFixer>();
    fixer->m_followCam = follow;
    fixer->m_followZoomCam = zoom;
  }
  Frames(2);  // no menu: the level starts at once
  BeginDrive();
  SceneObject* trigger = MakeBox("ZoomGate", car->transform()->position(), {6, 3, 2}, "Zoom", true);
  // The car destroys the trigger when it uses it. A Ref then tests false, whereas the raw pointer
  // could no longer be used.
  Ref<SceneObject> gate = trigger;
  Frames(2);
  // Had the trigger survived and fired again, the toggle would have brought the follow camera
  // back.
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(zoom->enabled());
  EXPECT_FALSE(gate);
  EXPECT_FALSE(Ended());
}

TEST_F(PlayerControlsTest, HapticPulsesFollowTheEngineSpeedAndNeedAtLeastFive) {
  struct Case {
    const char* label;
    float minRpm, maxRpm;
    int fewest, most;  // light pulses in 2 s of full throttle
  };
  // The first engine is capped at 4, below the least speed that pulses, so none may come. The
  // normal one is given a range, since the exact count depends on how its speed climbs.
  const Case cases[] = {{"engine speed held at 4", 0, 4, 0, 0}, {"normal engine", 1000, 7800, 4, 9}};
  HapticsRecorder& haptics = MakeHaptics();
  BeginDrive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    vehicle->minEngineRPM = c.minRpm;
    vehicle->maxEngineRPM = c.maxRpm;
    Run(1.5f);  // the engine speed settles into its new range
    touches->Press({640, 360}).Hold(100);
    Frames(2);
    // Pulses from settling and from the first frames of the press are dropped, so the count covers
    // the two seconds that follow.
    haptics.Clear();
    Run(2.0f);
    EXPECT_GE(haptics.Count(HapticKind::LightImpact), c.fewest);
    EXPECT_LE(haptics.Count(HapticKind::LightImpact), c.most);
    touches->Release();
    Frames(2);
  }
  // Nothing pulses while the throttle is off.
  haptics.Clear();
  Run(1.0f);
  EXPECT_EQ(haptics.Count(HapticKind::LightImpact), 0);
}

TEST_F(PlayerControlsTest, FinishCameraSwingsBackAndForthAfterAPause) {
  ASSERT_TRUE(car->FinishCam);
  EXPECT_FALSE(car->FinishCam->shownSelf());
  // Set to one second so that several legs of the swing fit into a short test.
  car->_timeToRotateFinishCamera = 1.0f;
  Transform* rig = car->_rotateFinishCamera.get();
  const float startYaw = rig->localEulerAngles().y;
  // Wraps the difference into -180 to 180 degrees, so a swing to the left reads as -60 and not as
  // 300.
  auto yawOffset = [&] { return std::remainder(rig->localEulerAngles().y - startYaw, 360.0f); };
  car->SetFinishCamera(true);
  EXPECT_TRUE(car->FinishCam->shownSelf());
  Run(0.4f);
  EXPECT_NEAR(yawOffset(), 0.0f, 0.01f);  // the pause before the first leg
  // This check falls 1.6 s after the start, and the next two come 1.5 s apart. Each lands at the
  // end of a leg: -60, back to 0, then -60 again.
  Run(1.2f);
  EXPECT_NEAR(yawOffset(), -60.0f, 0.5f);
  Run(1.5f);
  EXPECT_NEAR(yawOffset(), 0.0f, 0.5f);
  Run(1.5f);
  EXPECT_NEAR(yawOffset(), -60.0f, 0.5f);
}

TEST_F(PlayerControlsTest, UpgradeEffectsPlayTheirParticlesAndSetTheAnimatorTriggers) {
  struct Case {
    std::function<void(PlayerControls&)> animate;
    std::function<ParticleSystem*(PlayerControls&)> fx;
    const char* trigger;
  };
  // Methods and effect fields differ from row to row, so the table holds small functions that pick
  // them from the car.
  const Case cases[] = {{[](PlayerControls& p) { p.AnimatePowerUpgrade(); },
                         [](PlayerControls& p) { return p._powerUpgradeFX.get(); }, "powerUpgrade"},
                        {[](PlayerControls& p) { p.AnimateSuspUpgrade(); },
                         [](PlayerControls& p) { return p._suspUpgradeFX.get(); }, "gripUpgrade"},
                        {[](PlayerControls& p) { p.AnimateSteerUpgrade(); },
                         [](PlayerControls& p) { return p._steerUpgradeFX.get(); }, "steerUpgrade"}};
  auto* animator = car->Get<Animator>();
  ASSERT_TRUE(animator);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    ParticleSystem* fx = c.fx(*car);
    ASSERT_TRUE(fx);
    // Checked before the call, so an effect that was already running cannot pass for one the
    // method started.
    EXPECT_FALSE(fx->isPlaying());
    c.animate(*car);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(animator->IsTriggerSet(c.trigger));
  }
  // Optional effects may be missing.
  car->_powerUpgradeFX = nullptr;
  car->AnimatePowerUpgrade();
  car->PlayFinishParticles();
  for (const auto& ps : car->_finishParticles) EXPECT_TRUE(ps->isPlaying());
}

TEST_F(PlayerControlsTest, AnnouncedTiersChangeTheCarWhileItIsEnabled) {
  EngineUpgrade engineTier;
  engineTier.SetValuesByFormula(10, 6000, 3.5f, 220, 210, 55, 4000, 7000);
  SuspensionUpgrade suspensionTier;
  suspensionTier.UpdateValuesViaFormula(10, 21000, 2100, 19000, 1900, 0.8f, 0.9f);
  SteeringUpgrade steeringTier;
  steeringTier.UpdateValuesViaFormula(10, 0.05f, 70);
  // Raised directly with made-up tiers, so the test needs neither an upgrades manager nor stored
  // progress.
  UpgradesManager::AnnounceCurrentUpgradeState.Raise(engineTier, suspensionTier, steeringTier);

  EXPECT_FLOAT_EQ(car->MaxAngle, 70);
  EXPECT_FLOAT_EQ(car->Steering, 0.05f);
  EXPECT_FLOAT_EQ(vehicle->gearShiftUpRPM, 6000);
  EXPECT_FLOAT_EQ(vehicle->finalRatio, 3.5f);
  EXPECT_FLOAT_EQ(vehicle->maxEngineTorque, 220);
  EXPECT_FLOAT_EQ(vehicle->maxEngineTorqueAtRPM, 210);
  EXPECT_FLOAT_EQ(vehicle->maxSpeed, 55);
  EXPECT_FLOAT_EQ(vehicle->minEngineRPM, 4000);
  EXPECT_FLOAT_EQ(vehicle->maxEngineRPM, 7000);
  const auto wheels = vehicle->wheels();
  for (size_t i = 0; i < wheels.size(); ++i) {
    SCOPED_TRACE(i);
    // The first two wheels are the front pair and take the tier's front spring and damper, 21000
    // and 2100; the others take 19000 and 1900.
    const bool front = i < 2;
    EXPECT_FLOAT_EQ(wheels[i]->suspensionSpring.spring, front ? 21000.0f : 19000.0f);
    EXPECT_FLOAT_EQ(wheels[i]->suspensionSpring.damper, front ? 2100.0f : 1900.0f);
    // The tier carries no such value: the car has to set the middle position itself along with the
    // spring.
    EXPECT_FLOAT_EQ(wheels[i]->suspensionSpring.targetPosition, 0.5f);
    EXPECT_FLOAT_EQ(wheels[i]->forwardFriction.stiffness, 0.8f);
    EXPECT_FLOAT_EQ(wheels[i]->sidewaysFriction.stiffness, 0.9f);
  }
  // Gears follow the new top speed: the top gear meets it at the shift-up speed.
  const float radius = wheels[2]->radius;
  const int top = vehicle->totalGears - 1;
  // Top speed 55 km/h is divided by 3.6 for metres per second, by the radius for radians per
  // second, and turned into wheel revolutions per minute. Multiplied by the top gear and the final
  // ratio of 3.5, that must give the shift-up speed of 6000.
  EXPECT_NEAR(55 / 3.6f / radius * 60 / 6.2831853f * vehicle->gearRatio(top) * 3.5f, 6000, 1.0f);

  // A hidden car hears nothing.
  car->sceneObject()->SetShown(false);
  steeringTier.UpdateValuesViaFormula(10, 0.2f, 90);
  UpgradesManager::AnnounceCurrentUpgradeState.Raise(engineTier, suspensionTier, steeringTier);
  // Still the 70 from the first announcement; a car that was listening while hidden would have
  // taken 90.
  EXPECT_FLOAT_EQ(car->MaxAngle, 70);
}

// Counts the car's requests for its tiers in place of the upgrades manager.
class TierAsks final : public IgnoredRequests {
 public:
  // Receives requests from construction until destruction, so a local instance covers exactly the
  // test that owns it.
  TierAsks() { StartReceiving(); }
  ~TierAsks() override { StopReceiving(); }
  int asked = 0;
  void AnnounceCurrentTiers() override { ++asked; }
};

TEST_F(PlayerControlsTest, AsksForItsTiersOnItsFirstFrame) {
  // Created before the second car, so the request from that car's first frame cannot slip by
  // uncounted.
  TierAsks requests;
  PlayerControls* second = MakeCar(10, 10);
  // The vibration type also changes on the first frame: it is Speed right after creation and Rpm
  // one frame later.
  EXPECT_EQ(second->vibrationType, VibrationType::Speed);
  Frames(1);
  EXPECT_EQ(requests.asked, 1);
  EXPECT_EQ(second->vibrationType, VibrationType::Rpm);
  // Further frames must add no requests: the car asks once, not on each update.
  Frames(3);
  EXPECT_EQ(requests.asked, 1);
}

TEST_F(PlayerControlsTest, InstantFinishCompletesAnOpenDriveOnly) {
  car->InstaFinishLevel();  // the constructor's drive, awaited by nobody
  EXPECT_TRUE(endings.empty()) << "no drive had started";
  BeginDrive();
  car->InstaFinishLevel();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(drive.Result(), PlayerResult::Finish);
  EXPECT_FALSE(vehicle->canControl);
  // The drive is already complete, so this second call may neither change its result nor announce
  // another ending.
  car->InstaFinishLevel();
  EXPECT_EQ(drive.Result(), PlayerResult::Finish);
  EXPECT_EQ(endings, std::vector<PlayerResult>{PlayerResult::Finish});
}

}  // namespace
