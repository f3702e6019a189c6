// How high quality smooths the 3D scene's edges, read back from offscreen renders: a white plate
// turned against a black background has in-between pixels along its edges only when smoothing
// is on, keeps its flat inside and outside untouched, and the 2D layer on top stays sharp.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

constexpr int kWidth = 160, kHeight = 120;

struct SmoothingCase {
  std::string name;
  RenderQuality quality;
  Antialiasing antialiasing;
  bool smoothed;
};

class EdgeSmoothing : public ::testing::TestWithParam<SmoothingCase> {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Renderer::SetQuality(GetParam().quality);
    Renderer::SetAntialiasing(GetParam().antialiasing);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, kWidth, kHeight)) << "surfaceless EGL did not start";
    RenderSettings::current().fog = false;
  }
  void TearDown() override {
    Renderer::Shutdown();
    Renderer::SetQuality(RenderQuality::High);
    Renderer::SetAntialiasing(Antialiasing::Automatic);
    Runtime::Reset();
  }

  // An unlit white plate turned 12 degrees about the view axis, on black: every pixel is pure
  // white or pure black unless an edge is smoothed.
  static void PlateScene() {
    SceneObject* camGo = SceneObject::Create("Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->Add<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    SceneObject* plate = CreatePrimitive(PrimitiveType::Cube, Color::white(), "Plate");
    plate->transform()->SetPositionAndRotation({0, 0, 5}, Quaternion::Euler(0, 0, 12));
    plate->transform()->SetLocalScale({3, 3, 0.1f});
    plate->Get<MeshDrawer>()->SetSharedMaterial(Material::Create(ShaderKind::Unlit, Color::white()));
  }
};

TEST_P(EdgeSmoothing, InBetweenPixelsOnlyAlongSmoothedEdges) {
  PlateScene();
  // A sharp 2D square in the top left corner, over the black background.
  auto draw = Renderer::drawOverlay().Add([] { Renderer::DrawQuad2D({4, 84, 20, 20}, Color::red()); });
  Runtime::Step(1 / 60.0f);
  Renderer::drawOverlay().Remove(draw);
  auto shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);

  int between = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 30; x < kWidth; ++x) {  // right of the 2D square
      const int g = shot->GetPixel32(x, y).g;
      if (g > 40 && g < 215) ++between;
    }
  if (GetParam().smoothed)
    EXPECT_GT(between, 60) << "the plate's edges are stepped";
  else
    EXPECT_EQ(between, 0);

  // Flat areas are left as they were: the plate's middle and the background well away from it.
  const Rgba8 middle = shot->GetPixel32(kWidth / 2, kHeight / 2);
  EXPECT_GE(middle.g, 250);
  EXPECT_GE(middle.r, 250);
  const Rgba8 corner = shot->GetPixel32(kWidth - 3, 2);
  EXPECT_LE(corner.g + corner.r + corner.b, 3);

  // The 2D layer goes on after the smoothing: its square ends from one pixel to the next.
  const Rgba8 inside = shot->GetPixel32(4, 90), outside = shot->GetPixel32(3, 90);
  EXPECT_GE(inside.r, 250);
  EXPECT_LE(inside.g, 5);
  EXPECT_LE(outside.r + outside.g + outside.b, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EdgeSmoothing,
    ::testing::Values(SmoothingCase{"HighEdgeFilter", RenderQuality::High, Antialiasing::EdgeFilter, true},
                      SmoothingCase{"HighMultisample", RenderQuality::High, Antialiasing::Multisample, true},
                      SmoothingCase{"HighAutomatic", RenderQuality::High, Antialiasing::Automatic, true},
                      SmoothingCase{"LowIgnoresTheSetting", RenderQuality::Low, Antialiasing::EdgeFilter, false}),
    [](const ::testing::TestParamInfo<SmoothingCase>& info) { return info.param.name; });

}  // namespace
