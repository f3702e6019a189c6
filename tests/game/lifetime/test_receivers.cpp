// The game's channel receivers: one destroyed by an earlier handler of the same raise is not
// called, and one that is disabled stops receiving.
#include <gtest/gtest.h>

#include "engine/camera/virtual_camera.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/driving/cam_col.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/car_selector.h"

using engine::Runtime;
using engine::SceneObject;

namespace {

class GameReceivers : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(GameReceivers, ACameraFixerDestroyedByAnEarlierHandlerIsNotCalled) {
  SceneObject* car = SceneObject::Create("car");
  car->Add<CamCol>();
  auto* cam = SceneObject::Create("follow cam")->Add<engine::VirtualCamera>();
  SceneObject* rig = SceneObject::Create("rig");
  engine::Subscription destroyer = CarSelector::CarSelected.Connect([rig] { engine::Object::DestroyNow(rig); });
  auto* fixer = rig->Add<CamFixer>();
  fixer->m_followCam = cam;
  CarSelector::CarSelected.Raise();  // the fixer would point the camera at the car
  EXPECT_EQ(SceneObject::Find("rig"), nullptr);
  EXPECT_EQ(cam->follow.get(), nullptr);
}

TEST_F(GameReceivers, ADisabledCameraFixerNoLongerFollowsCarSelection) {
  SceneObject* car = SceneObject::Create("car");
  car->Add<CamCol>();
  auto* cam = SceneObject::Create("follow cam")->Add<engine::VirtualCamera>();
  auto* fixer = SceneObject::Create("rig")->Add<CamFixer>();
  fixer->m_followCam = cam;
  fixer->SetEnabled(false);
  CarSelector::CarSelected.Raise();
  EXPECT_EQ(cam->follow.get(), nullptr);
  fixer->SetEnabled(true);
  CarSelector::CarSelected.Raise();
  EXPECT_EQ(cam->follow.get(), car->transform());
}

}  // namespace
