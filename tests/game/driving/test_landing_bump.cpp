// The view's dip when the car lands after air time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "driving_fixture.h"
#include "engine/camera/camera_blender.h"
#include "engine/camera/virtual_camera.h"
#include "game/driving/landing_bump.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

class LandingBumpTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    MakeTerrain();
    auto* main = SceneObject::Create("Main Camera");
    main->Add<Camera>();
    blender = main->Add<CameraBlender>();
    // A still virtual camera: whatever the shown camera does beyond it is the bump.
    auto* vcam = SceneObject::Create("Still")->Add<VirtualCamera>();
    vcam->transform()->SetPosition({0, 5, -10});
    still = vcam->transform();
  }

  // How far the shown camera sits below the virtual camera's pose (metres, positive down).
  float Dip() const { return still->position().y - blender->transform()->position().y; }

  CameraBlender* blender = nullptr;
  Transform* still = nullptr;
};

struct Drop {
  const char* name;
  float height;  // metres of the wheel mounts above the ground (0.55 at rest)
  bool dips;
};

TEST_F(LandingBumpTest, AFallDipsTheViewAndItSettlesBackButASmallHopDoesNot) {
  const Drop drops[] = {
      {"a fall of two and a half metres", 3.0f, true},
      {"a hop of ten centimetres", 0.65f, false},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    PlayerControls* car = MakeCar(0, 0, 0, d.height);
    auto* bump = car->Get<LandingBump>();
    ASSERT_NE(bump, nullptr);
    float deepest = 0.0f, highest = 0.0f;
    Run(1.2f, [&] {
      deepest = std::max(deepest, Dip());
      highest = std::min(highest, Dip());
    });
    if (d.dips) {
      EXPECT_EQ(bump->landings(), 1);
      EXPECT_GT(deepest, 0.08f);
      EXPECT_LT(deepest, 0.5f);
      EXPECT_GT(highest, -deepest);  // springs back with less than the dip, not a wobble
    } else {
      EXPECT_EQ(bump->landings(), 0);
      EXPECT_EQ(deepest, 0.0f);
    }
    Run(1.5f);
    EXPECT_TRUE(bump->dip().atRest());
    EXPECT_EQ(blender->offset, Vector3::zero());
    EXPECT_NEAR(Dip(), 0.0f, 1e-4f);
    Object::DestroyNow(car->sceneObject());
    Frames(1);
  }
}

TEST_F(LandingBumpTest, AHarderLandingDipsDeeperAndAHiddenCarLeavesTheViewAlone) {
  auto deepestFor = [this](float height, bool hideMidDip) {
    PlayerControls* car = MakeCar(0, 0, 0, height);
    float deepest = 0.0f;
    RunUntil([&] { return car->Get<LandingBump>()->landings() > 0; }, 3.0f);
    Run(0.06f, [&] { deepest = std::max(deepest, Dip()); });
    if (hideMidDip) {
      car->sceneObject()->SetShown(false);
      Frames(1);
      EXPECT_EQ(blender->offset, Vector3::zero());
      EXPECT_NEAR(Dip(), 0.0f, 1e-4f);
    }
    Object::DestroyNow(car->sceneObject());
    Run(1.5f);
    return deepest;
  };
  const float soft = deepestFor(1.6f, false);
  const float hard = deepestFor(4.5f, true);
  EXPECT_GT(soft, 0.0f);
  EXPECT_GT(hard, soft * 1.3f);
}

TEST(LandingDip, IgnoresBadFallSpeedsAndStaysFiniteOnLongFrames) {
  LandingDip dip;
  for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    dip.Kick(bad);
    EXPECT_TRUE(dip.atRest()) << bad;
  }
  dip.Kick(1000.0f);
  dip.Step(0.001f);
  EXPECT_GT(dip.offset(), -0.01f);  // the kick is capped: no jump of the view on one frame
  for (int i = 0; i < 20; ++i) dip.Step(5.0f);
  EXPECT_TRUE(std::isfinite(dip.offset()));
  EXPECT_TRUE(dip.atRest());
}

}  // namespace
