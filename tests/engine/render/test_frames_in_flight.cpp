// Frames drawn offscreen never pile up on the device: nothing shows them, so nothing but the
// renderer's own bound makes the CPU wait, and a driver that queues frames without limit grows
// the process by every queued frame's buffers. Counted in frames and resident memory, not time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <unistd.h>

#include "engine/core/random.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class FramesInFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(3);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 640, 360)) << "surfaceless EGL did not start";
  }
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
  }

  // Enough pixels per frame that the device lags behind the CPU if it may.
  static void BuildBusyScene() {
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(129);
    data->SetSize({300, 20, 300});
    FloatGrid g(129, 129);
    for (int r = 0; r < 129; ++r)
      for (int c = 0; c < 129; ++c) g(r, c) = 0.5f + 0.4f * std::sin(c * 0.2f) * std::cos(r * 0.17f);
    data->SetHeights(0, 0, g);
    SceneObject* terrain = SceneObject::Create("Terrain");
    terrain->transform()->SetPosition({-150, -20, -20});
    terrain->Add<TerrainRenderer>()->SetTerrainData(data);
    for (int i = 0; i < 60; ++i)
      CreatePrimitive(i % 2 ? PrimitiveType::Sphere : PrimitiveType::Cube, Color::red())
          ->transform()
          ->SetPosition({Random::Range(-8.0f, 8.0f), Random::Range(0.0f, 4.0f), Random::Range(2.0f, 30.0f)});
    SceneObject* cam = SceneObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 3, -8});
    cam->Add<Camera>();
  }
};

TEST_F(FramesInFlight, StayAtMostTwoOverManyOffscreenFrames) {
  BuildBusyScene();
  int most = 0;
  double settled = 0.0;
  for (int frame = 0; frame < 400; ++frame) {
    Runtime::Step(1.0f / 60.0f);
    most = std::max(most, Renderer::framesInFlight());
    if (frame == 99) settled = ResidentMiB();
  }
  EXPECT_LE(most, 2);
  // Unbounded, the driver's queue grows by megabytes a frame; bounded, 300 more frames add
  // nothing that stays.
  EXPECT_LT(ResidentMiB() - settled, 64.0) << "resident memory grew over 300 offscreen frames";
  Renderer::WaitForDevice();
  EXPECT_EQ(Renderer::framesInFlight(), 0) << "a finished device has no frame in flight";
}

}  // namespace
