// Renders a small scene through the real GL device on surfaceless EGL (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/random.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

std::filesystem::path OutDir() {
  const char* env = std::getenv("CRESTRUN_TEST_OUT");
  std::filesystem::path p = env ? env : std::filesystem::temp_directory_path() / "crestrun-test-out";
  std::filesystem::create_directories(p);
  return p;
}

int ColorDistance(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class OffscreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(7);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 320, 180)) << "surfaceless EGL did not start";
  }
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
  }
};

TEST_F(OffscreenRender, SceneWithTerrainPrimitivesAndSkyWritesPng) {
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(65);
  data->SetSize({200, 12, 200});
  FloatGrid g(65, 65);
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 65; ++c) g(r, c) = 0.5f + 0.5f * std::sin(c * 0.3f) * std::cos(r * 0.25f);
  data->SetHeights(0, 0, g);
  GameObject* terrain = GameObject::Create("Terrain");
  terrain->transform()->SetPosition({-100, -14, -20});
  terrain->AddComponent<TerrainRenderer>()->SetTerrainData(data);

  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 2, -10});
  Camera* cam = camGo->AddComponent<Camera>();

  // The red cube sits on the view axis; two more props off to the side.
  CreatePrimitive(PrimitiveType::Cube, Color::red(), "Centre")->transform()->SetPosition({0, 2, 0});
  CreatePrimitive(PrimitiveType::Sphere, Color::yellow())->transform()->SetPosition({-4, 1, 4});
  CreatePrimitive(PrimitiveType::Cylinder, Color::blue())->transform()->SetPosition({4, 1, 4});

  Runtime::Step(1.0f / 60.0f);
  EXPECT_EQ(Renderer::stats().cameras, 1);
  EXPECT_GT(Renderer::stats().terrainChunksDrawn, 0);

  std::filesystem::path png = OutDir() / "offscreen_scene.png";
  ASSERT_TRUE(Renderer::Screenshot(png.string()));
  EXPECT_GT(std::filesystem::file_size(png), 100u);

  std::shared_ptr<Texture2D> shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 320);
  ASSERT_EQ(shot->height(), 180);

  // Not uniform.
  Color32 first = shot->GetPixel32(0, 0);
  int differing = 0;
  for (Color32 p : shot->pixels32()) differing += ColorDistance(p, first) > 30;
  EXPECT_GT(differing, 320 * 180 / 10);

  // Top rows see the sky: close to the gradient between horizon and zenith, bluish.
  Color32 top = shot->GetPixel32(160, 178);
  Color32 zenith = RenderSettings::current().skyTopColor.ToColor32();
  Color32 horizon = RenderSettings::current().skyHorizonColor.ToColor32();
  EXPECT_LT(std::min(ColorDistance(top, zenith), ColorDistance(top, horizon)), 120)
      << int(top.r) << "," << int(top.g) << "," << int(top.b);
  EXPECT_GT(top.b, top.r);

  // Centre pixel belongs to the red cube.
  Vector3 vp = cam->WorldToViewportPoint({0, 2, 0});
  EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
  Color32 centre = shot->GetPixel32(160, 90);
  EXPECT_GT(centre.r, 60) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
  EXPECT_GT(centre.r, centre.g * 2);
  EXPECT_GT(centre.r, centre.b * 2);
}

}  // namespace
