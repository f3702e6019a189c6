// Choice of the live virtual camera and the blend between two of them.
#include <gtest/gtest.h>

#include "engine/camera/camera_blender.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

// With the fixture's blend time of 1 s a blend takes ten steps, so five steps reach its midpoint.
constexpr float kDt = 0.1f;

class CameraBlenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    SceneObject* go = SceneObject::Create("Main Camera");
    go->SetTag("MainCamera");
    camera = go->Add<Camera>();
    brain = go->Add<CameraBlender>();
    brain->defaultBlendTime = 1.0f;
  }
  void TearDown() override { Runtime::Reset(); }

  // The order of calls to this helper is also the order of enabling, which decides between equal
  // priorities.
  VirtualCamera* MakeVcam(const std::string& name, int priority, Vector3 position, Vector3 euler = {}) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    VirtualCamera* v = go->Add<VirtualCamera>();
    v->priority = priority;
    return v;
  }
  Vector3 CameraPosition() const { return camera->transform()->position(); }

  Camera* camera = nullptr;
  CameraBlender* brain = nullptr;
};

TEST_F(CameraBlenderTest, LiveCameraIsHighestPriorityLatestEnabledOnTies) {
  VirtualCamera* a = MakeVcam("a", 10, {0, 0, 0});
  VirtualCamera* b = MakeVcam("b", 10, {1, 0, 0});
  VirtualCamera* c = MakeVcam("c", 5, {2, 0, 0});
  struct Step {
    const char* what;
    std::function<void()> change;
    VirtualCamera* expected;
  };
  // Each step builds on the state the earlier ones left. When b is hidden, a is still disabled, so
  // c wins with 5; once c has 11 it beats a with 10, although a was enabled later.
  const Step steps[] = {
      {"equal priorities: the later enabled", [] {}, b},
      {"re-enabling a makes it the latest",
       [&] {
         a->SetEnabled(false);
         a->SetEnabled(true);
       },
       a},
      {"a disabled", [&] { a->SetEnabled(false); }, b},
      {"b's object inactive", [&] { b->sceneObject()->SetShown(false); }, c},
      {"c raised above the re-enabled a",
       [&] {
         a->SetEnabled(true);
         c->priority = 11;
       },
       c},
      {"c destroyed", [&] { Object::DestroyNow(c->sceneObject()); }, a},
      {"all gone", [&] { a->SetEnabled(false); }, nullptr},
  };
  for (const Step& s : steps) {
    s.change();
    // The choice is checked directly first, and again after a step, when the blender has taken it
    // over.
    EXPECT_EQ(CameraBlender::ChooseLive(), s.expected) << s.what;
    Runtime::Step(kDt);
    EXPECT_EQ(brain->activeVirtualCamera(), s.expected) << s.what;
  }
}

TEST_F(CameraBlenderTest, FirstCameraIsACutThenSwitchesBlendWithEaseInOut) {
  VirtualCamera* start = MakeVcam("start", 10, {0, 0, 0});
  Runtime::Step(kDt);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(CameraPosition(), (Vector3{0, 0, 0}));

  MakeVcam("next", 20, {10, 0, 0}, {0, 90, 0});
  Runtime::Step(kDt);  // the switch frame still shows the old view
  EXPECT_TRUE(brain->isBlending());
  EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-4f);

  std::vector<float> xs;
  for (int i = 1; i <= 10; ++i) {
    Runtime::Step(kDt);
    // The switch frame adds no blend time, so step i stands at t = i * 0.1. At t = 0.5 SmoothStep
    // gives 0.5 and x is 5; min keeps rounding from pushing t past 1.
    float t = std::min(1.0f, i * kDt / brain->defaultBlendTime);
    EXPECT_NEAR(CameraPosition().x, 10.0f * math::SmoothStep(0, 1, t), 1e-3f) << "step " << i;
    xs.push_back(CameraPosition().x);
  }
  // Ease in-out: slow, fast, slow.
  EXPECT_LT(xs[0], xs[4] - xs[3]);
  // The last step moves about 0.28 and the sixth, just after the middle, about 1.48.
  EXPECT_LT(xs[9] - xs[8], xs[5] - xs[4]);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(CameraPosition(), (Vector3{10, 0, 0}));
  EXPECT_LT(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.05f);
  (void)start;
}

TEST_F(CameraBlenderTest, RotationBlendsHalfwayAtMidpoint) {
  MakeVcam("start", 10, {0, 0, 0}, {0, 0, 0});
  Runtime::Step(kDt);
  MakeVcam("turned", 20, {0, 0, 0}, {0, 90, 0});
  Runtime::Step(kDt);
  // Five steps put t at 0.5, where the ease also gives 0.5, so the turn stands at 45 of 90
  // degrees.
  for (int i = 0; i < 5; ++i) Runtime::Step(kDt);
  EXPECT_NEAR(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.1f);
}

TEST_F(CameraBlenderTest, SwitchingBackMidBlendStartsFromTheCurrentView) {
  MakeVcam("a", 10, {0, 0, 0});
  Runtime::Step(kDt);
  VirtualCamera* b = MakeVcam("b", 20, {10, 0, 0});
  Runtime::Step(kDt);
  for (int i = 0; i < 5; ++i) Runtime::Step(kDt);
  // The view is at about x = 5 here. A blend that started from b's own pose would jump to 10 on
  // the next step.
  float mid = CameraPosition().x;
  ASSERT_GT(mid, 1.0f);
  ASSERT_LT(mid, 9.0f);
  b->SetEnabled(false);
  Runtime::Step(kDt);
  EXPECT_NEAR(CameraPosition().x, mid, 1e-4f);  // no jump
  for (int i = 0; i < 10; ++i) Runtime::Step(kDt);
  EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-4f);
}

TEST_F(CameraBlenderTest, ZeroBlendTimeCuts) {
  brain->defaultBlendTime = 0;
  MakeVcam("a", 10, {0, 0, 0});
  Runtime::Step(kDt);
  MakeVcam("b", 20, {5, 0, 0});
  // With no blend time the switch frame already shows the new camera, whereas a blend still shows
  // the old view in that frame.
  Runtime::Step(kDt);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(CameraPosition(), (Vector3{5, 0, 0}));
}

TEST_F(CameraBlenderTest, FollowAndLookAtWithDamping) {
  SceneObject* target = SceneObject::Create("car");
  target->transform()->SetPosition({0, 0, 0});
  // The start position is far off so that any damping on the first frame would be plain to see.
  VirtualCamera* v = MakeVcam("follow", 10, {100, 100, 100});
  v->SetFollow(target->transform());
  v->SetLookAt(target->transform());
  v->followOffset = {0, 2, -6};
  v->positionDamping = 0.5f;
  Runtime::Step(kDt);
  // Goes live by a cut: already at the wanted pose, looking at the target.
  EXPECT_EQ(CameraPosition(), (Vector3{0, 2, -6}));
  Vector3 toTarget = (Vector3{0, 0, 0} - CameraPosition()).normalized();
  EXPECT_NEAR(Vector3::Dot(camera->transform()->forward(), toTarget), 1.0f, 1e-4f);

  // The target drives off along +z and turns; the camera lags, then settles behind it.
  target->transform()->SetPosition({0, 0, 10});
  Runtime::Step(kDt);
  float lagZ = CameraPosition().z;
  EXPECT_GT(lagZ, -6.0f);
  EXPECT_LT(lagZ, 4.0f);
  // A step closes 1 - exp(-0.1 / 0.5), about 0.181, of the gap, so z moves from -6 toward 4 by
  // 1.81 and reaches about -4.19.
  EXPECT_NEAR(lagZ, -6.0f + 10.0f * (1.0f - std::exp(-kDt / 0.5f)), 1e-3f);
  // A hundred steps are 10 s, twenty times the damping value, so the remaining lag is far below
  // the tolerance.
  for (int i = 0; i < 100; ++i) Runtime::Step(kDt);
  EXPECT_NEAR(CameraPosition().z, 4.0f, 1e-2f);

  target->transform()->SetEulerAngles({0, 90, 0});  // now heading +x: the camera goes behind, at -x
  // Turning 90 degrees about y carries the offset (0, 2, -6) to (-6, 2, 0), and the target at z =
  // 10 makes that (-6, 2, 10). Zero damping lets the camera arrive in one step.
  v->positionDamping = 0;
  Runtime::Step(kDt);
  EXPECT_EQ(CameraPosition(), (Vector3{-6, 2, 10}));
}

TEST_F(CameraBlenderTest, DestroyedTargetLeavesTheCameraWhereItWas) {
  SceneObject* target = SceneObject::Create("car");
  VirtualCamera* v = MakeVcam("follow", 10, {0, 0, 0});
  v->SetFollow(target->transform());
  v->followOffset = {0, 1, -1};
  Runtime::Step(kDt);
  Object::Destroy(target);
  // Destroy takes effect at the end of the frame, so it takes the second step to run a whole frame
  // without the target.
  Runtime::Step(kDt);
  Runtime::Step(kDt);
  EXPECT_EQ(v->Follow().get(), nullptr);
  EXPECT_EQ(CameraPosition(), (Vector3{0, 1, -1}));
}

TEST_F(CameraBlenderTest, FieldOfViewBlendsToTheLiveCamera) {
  VirtualCamera* a = MakeVcam("a", 10, {});
  a->fieldOfView = 40;
  Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  VirtualCamera* b = MakeVcam("b", 20, {});
  b->fieldOfView = 80;
  Runtime::Step(kDt);
  // The field of view shares the blend's progress: five steps give about 60, halfway from 40 to
  // 80, and five more end at 80.
  for (int i = 0; i < 5; ++i) Runtime::Step(kDt);
  EXPECT_NEAR(camera->fieldOfView, 60, 0.5f);
  for (int i = 0; i < 5; ++i) Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

}  // namespace
