// Camera conversions between screen, viewport and world on the null backend.
#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

// Compares each component on its own. A failure is reported at these lines and not at the
// caller's, so the what text tells which check failed.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Fixes the screen at 800 by 600 so that pixel expectations can be written as plain numbers.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Screen::SetResolution(800, 600);
  }
  void TearDown() override { Runtime::Reset(); }

  // Builds a camera on its own scene object. The default tag makes it a candidate for
  // Camera::main(); pass another tag to keep it out.
  Camera* MakeCamera(Vector3 pos, Vector3 euler, const std::string& tag = "MainCamera") {
    SceneObject* go = SceneObject::Create("Camera");
    go->SetTag(tag);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->Add<Camera>();
  }
};

// A camera setup to run a test body against. The rect is x, y, width and height as fractions of
// the screen: {0.5, 0.25, 0.5, 0.5} covers pixels 400 to 800 across and 150 to 450 up.
struct Pose {
  const char* name;
  Vector3 position;
  Vector3 euler;
  bool orthographic;
  Rect rect;
};

const Pose kPoses[] = {
    {"identity perspective", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
    {"moved and turned", {3, 5, -7}, {20, 135, 0}, false, {0, 0, 1, 1}},
    {"rolled, half viewport", {-2, 1, 4}, {-10, 30, 15}, false, {0.5f, 0.25f, 0.5f, 0.5f}},
    {"orthographic turned", {1, 10, 1}, {90, 0, 0}, true, {0, 0, 1, 1}},
};

TEST_F(CameraTest, ConversionsRoundTripForEveryPose) {
  // Every depth is above zero, since in a perspective view all viewport points at depth 0 fall
  // together on the eye and could not be converted back.
  const Vector3 viewportPoints[] = {{0.5f, 0.5f, 10}, {0, 0, 1}, {1, 1, 50}, {0.25f, 0.8f, 3}};
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    // Starts each pose without the previous camera, then sets the resolution again as SetUp does.
    Runtime::Reset();
    Screen::SetResolution(800, 600);
    Camera* cam = MakeCamera(p.position, p.euler);
    cam->orthographic = p.orthographic;
    cam->rect = p.rect;
    for (const Vector3& vp : viewportPoints) {
      Vector3 world = cam->ViewportToWorldPoint(vp);
      ExpectNear(cam->WorldToViewportPoint(world), vp, 1e-3f, "viewport -> world -> viewport");
      Vector3 screen = cam->ViewportToScreenPoint(vp);
      ExpectNear(cam->ScreenToViewportPoint(screen), vp, 1e-4f, "viewport -> screen -> viewport");
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f, "screen -> world");
      // This tolerance is in pixels: 0.05 of an 800 pixel width is about 0.00006 in viewport
      // units.
      ExpectNear(cam->WorldToScreenPoint(world), screen, 0.05f, "world -> screen");
      // z is the distance along the view axis.
      float along = Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward());
      // Depth is measured along forward, not as the straight distance to the point. A perspective
      // corner at z 50 is more than 50 away from the camera, yet must still give 50 here.
      EXPECT_NEAR(along, vp.z, 1e-3f);
    }
  }
}

TEST_F(CameraTest, ScreenAndViewportAreBottomLeftPixels) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  ExpectNear(cam->ScreenToViewportPoint({0, 0, 5}), {0, 0, 5}, 1e-6f, "origin");
  ExpectNear(cam->ScreenToViewportPoint({800, 600, 5}), {1, 1, 5}, 1e-6f, "top right");
  // 400 of 800 and 150 of 600 give 0.5 and 0.25; z passes through unchanged.
  ExpectNear(cam->ScreenToViewportPoint({400, 150, 5}), {0.5f, 0.25f, 5}, 1e-6f, "inside");
  // A point up and to the right of the view axis lands up and to the right on screen.
  Vector3 vp = cam->WorldToViewportPoint({1, 1, 10});
  EXPECT_GT(vp.x, 0.5f);
  EXPECT_GT(vp.y, 0.5f);
  cam->rect = {0.5f, 0, 0.5f, 1};
  // The viewport now starts at pixel 400 and is 400 wide, so x = 600 gives (600 - 400) / 400 =
  // 0.5. The rect was changed after the earlier conversions, so it has to be read on each call.
  ExpectNear(cam->ScreenToViewportPoint({600, 300, 0}), {0.5f, 0.5f, 0}, 1e-6f, "right half viewport");
}

TEST_F(CameraTest, RayThroughViewportCentreFollowsForward) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    Runtime::Reset();
    Screen::SetResolution(800, 600);
    Camera* cam = MakeCamera(p.position, p.euler);
    cam->orthographic = p.orthographic;
    cam->rect = p.rect;
    Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(ray.direction, cam->transform()->forward(), 1e-4f, "direction");
    // Rays start on the near plane, not at the camera's position, for both projections.
    ExpectNear(ray.origin, p.position + cam->transform()->forward() * cam->nearClipPlane, 1e-3f,
               "origin on near plane");
    Ray screenRay = cam->ScreenPointToRay(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}));
    ExpectNear(screenRay.direction, ray.direction, 1e-4f, "screen ray");
  }
}

TEST_F(CameraTest, RayThroughCornerPassesThroughItsWorldPoint) {
  Camera* cam = MakeCamera({2, 3, 4}, {15, 40, 0});
  Vector3 far = cam->ViewportToWorldPoint({0.1f, 0.9f, 25});
  Ray ray = cam->ViewportPointToRay({0.1f, 0.9f, 0});
  Vector3 toFar = far - ray.origin;
  // Projects the far point onto the ray. GetPoint(along) is then the closest point of the ray's
  // line, so any difference from far is how much the ray misses by. This needs a direction of
  // length 1, which the last check confirms.
  float along = Vector3::Dot(toFar, ray.direction);
  ExpectNear(ray.GetPoint(along), far, 1e-3f, "corner ray");
  EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSpace) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->targetTexture = std::make_shared<RenderTarget>(256, 128);
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_EQ(cam->pixelHeight(), 128);
  // 256 / 128 is 2, whereas the 800 by 600 screen would give 4/3, so the aspect must come from the
  // texture.
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  ExpectNear(cam->ScreenToViewportPoint({128, 64, 1}), {0.5f, 0.5f, 1}, 1e-6f, "centre of the texture");
}

TEST_F(CameraTest, MainIsFirstEnabledTaggedCameraInSceneOrder) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera({}, {}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera({}, {});
  Camera* b = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  a->SetEnabled(true);
  // The component is enabled again but its object is hidden, which alone is enough to pass the
  // camera over.
  a->sceneObject()->SetShown(false);
  EXPECT_EQ(Camera::main(), b);
  // Leaves a hidden tagged camera and a visible untagged one. Neither can be main, but allCameras
  // ignores tags and still lists the untagged one.
  Object::DestroyNow(b->sceneObject());
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_EQ(Camera::allCameras().front(), untagged);
}

TEST_F(CameraTest, AllCamerasDrawInDepthOrder) {
  Camera* a = MakeCamera({}, {});
  Camera* b = MakeCamera({}, {});
  Camera* c = MakeCamera({}, {});
  a->depth = 5;
  b->depth = -1;
  c->depth = 5;
  // Lowest depth comes first. a and c tie at 5 and keep the order they were created in, so the
  // sort must be stable.
  std::vector<Camera*> expected{b, a, c};
  EXPECT_EQ(Camera::allCameras(), expected);
}

}  // namespace
