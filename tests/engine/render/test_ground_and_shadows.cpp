// The ground's paint and the sun's shadows, read back from offscreen renders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

int Brightness(Rgba8 c) { return c.r + c.g + c.b; }
int Distance(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class GroundAndShadows : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Renderer::SetQuality(RenderQuality::High);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 160, 160)) << "surfaceless EGL did not start";
    RenderSettings::current().fog = false;
  }
  void TearDown() override {
    Renderer::Shutdown();
    Renderer::SetQuality(RenderQuality::High);
    Runtime::Reset();
  }

  // A flat 40 m square of ground centred on the origin, seen straight from above.
  TerrainRenderer* FlatGround() {
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(33);
    data->SetSize({40, 10, 40});
    SceneObject* go = SceneObject::Create("Ground");
    go->transform()->SetPosition({-20, 0, -20});
    auto* tr = go->Add<TerrainRenderer>();
    tr->SetTerrainData(data);
    return tr;
  }
  Camera* TopCamera() {
    SceneObject* camGo = SceneObject::Create("Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPositionAndRotation({0, 30, 0}, Quaternion::Euler(90, 0, 0));
    Camera* cam = camGo->Add<Camera>();
    cam->fieldOfView = 60;
    return cam;
  }
  Rgba8 PixelAt(const std::shared_ptr<Texture>& shot, const Camera& cam, const Vector3& world) {
    const Vector3 p = cam.WorldToScreenPoint(world);
    return shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

// The road's distance field reaches the ground's material: a point in the road's middle and one
// well off the road differ, and without the field the same two points look alike.
TEST_F(GroundAndShadows, TheRoadFieldPaintsTheGround) {
  RenderSettings::current().shadows = false;
  TerrainRenderer* ground = FlatGround();
  Camera* cam = TopCamera();
  Runtime::Step(1 / 60.0f);
  auto plain = Renderer::CaptureScreen();
  ASSERT_TRUE(plain);
  const Vector3 onRoad{-8, 0, 0}, offRoad{8, 0, 0};
  EXPECT_LT(Distance(PixelAt(plain, *cam, onRoad), PixelAt(plain, *cam, offRoad)), 40);

  // West of x = 0 lies the middle of a road, east of it open ground.
  auto field = std::make_shared<Texture>(16, 16);
  std::vector<Rgba8> px(16 * 16);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      px[static_cast<size_t>(r * 16 + c)] = c < 8 ? Rgba8{0, 255, 128, 255} : Rgba8{255, 255, 128, 255};
  field->SetPixels32(px);
  field->Apply();
  ground->SetSurface(field, {-20, -20}, {40, 40});
  Runtime::Step(1 / 60.0f);
  auto painted = Renderer::CaptureScreen();
  ASSERT_TRUE(painted);
  const Rgba8 road = PixelAt(painted, *cam, onRoad), grass = PixelAt(painted, *cam, offRoad);
  EXPECT_GT(Distance(road, grass), 80) << "road " << int(road.r) << "," << int(road.g) << "," << int(road.b)
                                       << " grass " << int(grass.r) << "," << int(grass.g) << "," << int(grass.b);
  // Asphalt is grey: no channel far from the others, unlike the grass.
  EXPECT_LT(std::abs(road.g - road.r), 20);
  EXPECT_GT(grass.g - grass.r, 20);
}

// A box standing above the ground darkens the ground under it at high quality; at low quality
// the same pixel is as bright as open ground.
TEST_F(GroundAndShadows, AnOpaqueBoxShadowsTheGroundUnderItAtHighQualityOnly) {
  RenderSettings::current().defaultLightDirection = Vector3{0.0f, -1.0f, 0.001f};
  FlatGround();
  Camera* cam = TopCamera();
  // Seen from above the box hides its own shadow; a low camera in front sees under it.
  cam->transform()->SetPositionAndRotation({0, 6, -20}, Quaternion::Euler(16.7f, 0, 0));
  SceneObject* box = CreatePrimitive(PrimitiveType::Cube, Color::white(), "Box");
  box->transform()->SetPosition({0, 3, 0});
  box->transform()->SetLocalScale({4, 0.5f, 4});
  const Vector3 under{0, 0, 1.2f}, open{9, 0, 1.2f};
  Runtime::Step(1 / 60.0f);
  auto high = Renderer::CaptureScreen();
  ASSERT_TRUE(high);
  const int shaded = Brightness(PixelAt(high, *cam, under)), lit = Brightness(PixelAt(high, *cam, open));
  EXPECT_LT(shaded, lit * 3 / 4) << shaded << " vs " << lit;

  Renderer::SetQuality(RenderQuality::Low);
  Runtime::Step(1 / 60.0f);
  auto low = Renderer::CaptureScreen();
  ASSERT_TRUE(low);
  // The ground's own patches vary its brightness a little from place to place.
  const int underLow = Brightness(PixelAt(low, *cam, under)), openLow = Brightness(PixelAt(low, *cam, open));
  EXPECT_GT(underLow, openLow * 85 / 100) << underLow << " vs " << openLow;
}

}  // namespace
