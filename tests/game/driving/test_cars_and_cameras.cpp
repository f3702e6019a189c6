// The car spawner with the real car templates and roster, the camera fixer, the camera-box rig,
// the rig turn and the world cursor.
#include <memory>

#include "driving_fixture.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/template.h"
#include "game/driving/cam_col.h"
#include "game/driving/cam_con.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/car_selector.h"
#include "game/driving/gr_cam_rotate.h"
#include "game/driving/world_cursor.h"
#include "game/framework/pref_store.h"
#include "game/progression/upgrades_manager.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

// Loads small scenes or builds camera rigs, steps whole frames, and reads the resulting state of
// the car spawner, the camera fixer, the camera rig and the world cursor. For the spawner, car
// templates, ownership flags and the upgrade roster are prepared first, and a test then loads
// "Level", whose builder makes the placeholder before the selector that replaces it. For the
// fixer, three virtual cameras and a menu object are wired up, and hiding the menu lets the level
// start. Components that depend on their fields from the start are wired inside a
// ConstructionBatch. The remaining tests build their rigs themselves.
class CarSelectorTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    cars::RegisterCarTemplates();
    // The tests switch between cars 0 and 2. Their flags are stored before the manager exists, so
    // they are in place whenever it reads them.
    for (int car : {0, 2}) {
      MGPrefStore::SetInt(car_keys::Unlocked(car), 1);
      MGPrefStore::SetInt(car_keys::Purchased(car), 1);
    }
    {
      // The batch stays open until the roster is assigned, so the manager is not left to start
      // with an empty m_upgradeData.
      ConstructionBatch batch;
      manager = SceneObject::Create("Upgrades")->Add<UpgradesManager>();
      auto data = UpgradeData::LoadDefault();
      // A failed load returns from SetUp here, before the dereference below and before "Level" is
      // registered.
      ASSERT_TRUE(data);
      manager->m_upgradeData = std::make_shared<UpgradeData>(std::move(*data));
    }
    // The builder runs when a test loads the scene, which leaves a test time to change the set-up
    // first, such as emptying the template registry.
    Scenes::Register("Level", [] {
      MakeTerrain();
      PlayerControls* placeholder = MakeCar(12.0f, 30.0f, 20.0f);
      placeholder->sceneObject()->SetName("Placeholder");
      SceneObject::Create("CarSelector")->Add<CarSelector>();
    });
  }
  void TearDown() override {
    // The base fixture is torn down first, so the templates outlive its teardown. Emptying the
    // registry afterwards keeps them out of the next test.
    DrivingTest::TearDown();
    TemplateRegistry::Clear();
  }
  // Passing true counts hidden cars too. Without it the placeholder and the cars switched away
  // from would be missed.
  static int CarsInScene() { return static_cast<int>(Object::FindAll<PlayerControls>(true).size()); }

  UpgradesManager* manager = nullptr;
};

// CarSelected is expected once for the load and once for each of the three SelectCar calls, which
// gives the final count of 4.
TEST_F(CarSelectorTest, ShowsTheSelectedCarAndReusesCarsWhereTheyWereLeft) {
  int shown = 0;
  const auto id = CarSelector::CarSelected.Add([&] { ++shown; });
  Scenes::LoadScene("Level");
  Frames(1);
  auto* selector = Object::FindFirst<CarSelector>();
  ASSERT_TRUE(selector);
  PlayerControls* placeholder = selector->m_placeholderCar.get();
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(placeholder->sceneObject()->shownSelf());
  // The list has a slot for each roster car, but cars are built on selection: after cars 0 and 2
  // have been chosen, the scene holds two besides the placeholder.
  ASSERT_EQ(selector->m_spawnedCars.size(), manager->GetAllCarsInfo().size());
  PlayerControls* first = selector->m_activeCar.get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sceneObject()->name(), "Car_Rookie");
  // Where the placeholder stood, give or take the settling on the springs.
  EXPECT_NEAR(first->transform()->position().x, placeholder->transform()->position().x, 0.01f);
  EXPECT_NEAR(first->transform()->position().z, placeholder->transform()->position().z, 0.01f);
  EXPECT_NEAR(first->transform()->eulerAngles().y, placeholder->transform()->eulerAngles().y, 0.5f);
  EXPECT_EQ(shown, 1);

  manager->SelectCar(2);
  // No frame is stepped after SelectCar, so the swap has to be complete when the call returns.
  PlayerControls* ranger = selector->m_activeCar.get();
  ASSERT_TRUE(ranger);
  EXPECT_EQ(ranger->sceneObject()->name(), "Car_Ranger");
  EXPECT_FALSE(first->sceneObject()->shownSelf());
  Run(1.0f);
  // The shift moves the car away from where it was spawned, so a car rebuilt at the old place
  // could not pass the position check below.
  ranger->transform()->SetPosition(ranger->transform()->position() + Vector3{3, 0, 5});
  const Vector3 leftAt = ranger->transform()->position();

  manager->SelectCar(0);
  EXPECT_EQ(selector->m_activeCar.get(), first);
  EXPECT_FALSE(ranger->sceneObject()->shownSelf());
  manager->SelectCar(2);
  EXPECT_EQ(selector->m_activeCar.get(), ranger);
  EXPECT_TRUE(ranger->sceneObject()->shownSelf());
  // Exact equality holds because no frame runs between the switch back and this check, so physics
  // has had no chance to move the car.
  EXPECT_EQ(ranger->transform()->position(), leftAt);
  EXPECT_EQ(CarsInScene(), 3);  // the placeholder and two cars
  EXPECT_EQ(shown, 4);
  // The event is static and the handler refers to the local counter, so it is removed before that
  // counter goes out of scope.
  CarSelector::CarSelected.Remove(id);
}

// The registry is emptied after SetUp filled it but before the scene loads, so the selector finds
// no template for car 0 and keeps the placeholder as its active car.
TEST_F(CarSelectorTest, ACarWithoutATemplateKeepsThePlaceholderOnTheRoad) {
  TemplateRegistry::Clear();
  // Capturing starts before the load so that a message written while the scene is being built is
  // not missed.
  LogCapture log;
  Scenes::LoadScene("Level");
  Frames(1);
  auto* selector = Object::FindFirst<CarSelector>();
  ASSERT_TRUE(selector);
  EXPECT_EQ(selector->m_activeCar.get(), selector->m_placeholderCar.get());
  EXPECT_TRUE(selector->m_placeholderCar->sceneObject()->shownSelf());
  EXPECT_TRUE(log.Contains("CarSelector: car 0 has no drivable template"));
  EXPECT_EQ(CarsInScene(), 1);
}

// Follows the tiers from request to result: the new car asks for them, the manager announces the
// current ones, and the car copies them into its steering fields and its vehicle.
TEST_F(CarSelectorTest, SelectedCarGetsItsTiersApplied) {
  Scenes::LoadScene("Level");
  Frames(2);  // the new car's first frame asks for its tiers
  PlayerControls* car = Object::FindFirst<CarSelector>()->m_activeCar.get();
  // The expected values come from the manager, so the test keeps working when the roster's numbers
  // are tuned.
  const SteeringUpgrade* steering = manager->GetCurrentSteeringUpgradeData();
  const EngineUpgrade* engineTier = manager->GetCurrentEngineUpgradeData();
  ASSERT_TRUE(steering && engineTier);
  EXPECT_FLOAT_EQ(car->MaxAngle, steering->MaxAngle());
  EXPECT_FLOAT_EQ(car->Steering, steering->Steering());
  EXPECT_FLOAT_EQ(car->m_vehicle->maxSpeed, engineTier->MaxSpeed());
}

// Sets up a level start that waits for the menu. Just the follow camera is given a target, so a
// target found on another camera was put there by the fixer.
class CamFixerTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    menu = SceneObject::Create("Menu");
    target = SceneObject::Create("Target")->transform();
    // The fixer is added before its cameras are assigned; the batch lets it start with all of its
    // fields filled.
    ConstructionBatch batch;
    start = SceneObject::Create("StartCam")->Add<VirtualCamera>();
    follow = SceneObject::Create("FollowCam")->Add<VirtualCamera>();
    zoom = SceneObject::Create("ZoomCam")->Add<VirtualCamera>();
    start->priority = 20;
    follow->SetFollow(target);
    follow->SetLookAt(target);
    fixer = SceneObject::Create("CamFixer")->Add<CamFixer>();
    fixer->m_startCam = start;
    fixer->m_followCam = follow;
    fixer->m_followZoomCam = zoom;
    fixer->m_holdWhileShown = menu;
  }
  SceneObject* menu = nullptr;  // the upgrade menu's object
  Transform* target = nullptr;
  VirtualCamera *start = nullptr, *follow = nullptr, *zoom = nullptr;
  CamFixer* fixer = nullptr;
};

TEST_F(CamFixerTest, StartCameraHoldsWhileTheMenuIsOpen) {
  // No frame has run yet, so the start camera received the follow camera's target while the fixer
  // was being set up.
  EXPECT_EQ(start->follow.get(), target);
  EXPECT_EQ(start->lookAt.get(), target);
  EXPECT_FALSE(zoom->enabled());
  Frames(5);
  EXPECT_TRUE(start->enabled());
  menu->SetShown(false);
  Frames(1);
  EXPECT_FALSE(start->enabled());
  EXPECT_TRUE(follow->enabled());
  EXPECT_TRUE(fixer->m_levelStarted);
}

// A zoom asked for too early is queued. Hiding the menu takes one frame to start the level, and
// the zoom is applied on the next one.
TEST_F(CamFixerTest, ZoomBeforeTheMenuClosesWaitsForTheStart) {
  Frames(2);
  fixer->SetZoomCamera();
  Frames(3);
  EXPECT_TRUE(follow->enabled());
  EXPECT_FALSE(zoom->enabled());
  menu->SetShown(false);
  Frames(1);  // the start
  EXPECT_FALSE(start->enabled());
  Frames(1);  // the first frame after it
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(zoom->enabled());
  // The queue flag must be cleared when the zoom is applied, or the following frames would toggle
  // the cameras again.
  EXPECT_FALSE(fixer->m_zoomCamQueued);
  Frames(3);
  EXPECT_TRUE(zoom->enabled());  // applied once
}

// SetZoomCamera is a toggle, and once the level has started it acts within the call, so no frames
// are needed between the checks.
TEST_F(CamFixerTest, TwoZoomTriggersReturnToTheFollowCamera) {
  menu->SetShown(false);
  Frames(1);
  fixer->SetZoomCamera();
  EXPECT_TRUE(zoom->enabled());
  fixer->SetZoomCamera();
  EXPECT_TRUE(follow->enabled());
  EXPECT_FALSE(zoom->enabled());
}

TEST_F(CamFixerTest, CamerasFollowTheShownCarsCameraTarget) {
  PlayerControls* car = MakeCar();
  // Raised by hand in place of a selector. The fixer has to find the shown car itself and aim all
  // three cameras at its CamCol object.
  CarSelector::CarSelected.Raise();
  Transform* camTarget = car->FindInChildren<CamCol>()->transform();
  for (VirtualCamera* cam : {start, follow, zoom}) {
    EXPECT_EQ(cam->follow.get(), camTarget);
    EXPECT_EQ(cam->lookAt.get(), camTarget);
  }
}

class CameraRigTest : public DrivingTest {};

TEST_F(CameraRigTest, CameraBoxTakesTheRigAndTheCameraGlidesThere) {
  MakeTerrain();
  PlayerControls* car = MakeCar();
  CamCol* camCol = car->FindInChildren<CamCol>();
  auto* camGo = SceneObject::Create("BoxCamera");
  camGo->transform()->SetPosition({0, 20, -20});
  auto* cam = camGo->Add<Camera>();
  CamCon* rig = nullptr;
  {
    ConstructionBatch batch;
    rig = SceneObject::Create("Rig")->Add<CamCon>();
    rig->m_cam = cam;
    rig->m_camCol = camCol;
    rig->Lerp = 5.0f;
    rig->LookaAtLerp = 5.0f;
  }
  // Until a camera box is touched, the rig's target is the camera's own transform, so the camera
  // has nowhere to glide.
  EXPECT_EQ(rig->curTarCamTrans.get(), camGo->transform());
  Transform* hitArea = nullptr;
  camCol->HitCamArea.Add([&](Transform* t) { hitArea = t; });

  auto* point = SceneObject::Create("CamPoint");
  point->transform()->SetPosition({8, 4, 6});
  SceneObject* box = MakeBox("CamBox", camCol->transform()->position(), {4, 4, 4}, "CamBox", true);
  // The box is what the car touches, but its parent supplies the pose: both the event and the rig
  // report the parent.
  box->transform()->SetParent(point->transform(), true);
  Frames(2);
  EXPECT_EQ(hitArea, point->transform());
  EXPECT_EQ(rig->curTarCamTrans.get(), point->transform());
  Run(3.0f);
  EXPECT_LT(Vector3::Distance(camGo->transform()->position(), {8, 4, 6}), 0.1f);
  const Vector3 toCar = (camCol->transform()->position() - camGo->transform()->position()).normalized();
  // A dot product above 0.99 means the camera looks within about 8 degrees of the car.
  EXPECT_GT(Vector3::Dot(camGo->transform()->forward(), toCar), 0.99f);
}

// The turn ignores frame length. Sixty steps give 18 degrees, or 0.3 a step; the next second has
// just 30 longer steps and adds 9, giving 27.
TEST_F(CameraRigTest, RigTurnsAFixedAmountPerFrame) {
  auto* rig = SceneObject::Create("Rig")->Add<GRCamRotate>();
  for (int i = 0; i < 60; ++i) Runtime::Step(1.0f / 60.0f);
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 18.0f, 0.01f);
  for (int i = 0; i < 30; ++i) Runtime::Step(1.0f / 30.0f);
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 27.0f, 0.01f);
}

TEST_F(CameraRigTest, WorldCursorClampsTheTouchToTheMarginAndStepsBackTowardsTheCamera) {
  auto* ground = MakeBox("Ground", {0, -0.5f, 0}, {500, 1, 500});
  (void)ground;
  auto* camGo = SceneObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 30, -30});
  camGo->transform()->LookAt({0, 0, 0});
  auto* cam = camGo->Add<Camera>();
  camGo->Add<InputListener>();
  auto* m1 = SceneObject::Create("Marker1")->transform();
  auto* m2 = SceneObject::Create("Marker2")->transform();
  WorldCursor* cursor = nullptr;
  {
    ConstructionBatch batch;
    cursor = SceneObject::Create("Cursor")->Add<WorldCursor>();
    cursor->Marker1 = m1;
    cursor->Marker2 = m2;
  }
  touches->Press({0, 0}).Hold(3);
  Frames(3);
  const float margin = 0.05f;
  RayHit expected;
  // The touch is at the very corner, (0, 0), so the margin pulls both coordinates in to 0.05
  // before the ray is cast.
  Ray ray = cam->ViewportPointToRay({margin, margin, 10});
  ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, expected, 1000.0f));
  EXPECT_LT(Vector3::Distance(m1->position(), expected.point), 1e-3f);

  // Marker 2's offset lifts its ray off the edge, but the margin clamps it back to the same corner:
  // it stands one metre from the first marker's point towards the camera.
  const Vector3 back = expected.point - (expected.point - camGo->transform()->position()).normalized();
  EXPECT_LT(Vector3::Distance(m2->position(), back), 1e-3f);

  // Into the sky nothing is hit: the markers stay, and the ray point falls back to the depth.
  camGo->transform()->LookAt({0, 60, 30});
  touches->MoveTo({640, 360}).Hold(2);
  Frames(3);
  EXPECT_LT(Vector3::Distance(m1->position(), expected.point), 1e-3f);
  // The requested point has depth 0, yet the fallback lies at depth 50 along the view: that
  // distance is the cursor's own.
  const Vector3 far = cursor->GetVPrayPoint({0.5f, 0.5f, 0});
  EXPECT_LT(Vector3::Distance(far, cam->ViewportToWorldPoint({0.5f, 0.5f, 50})), 1e-3f);
}

}  // namespace
