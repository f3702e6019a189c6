// Renders a small scene through the real GL device on surfaceless EGL (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_drawer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

// Folder for images the tests write: the environment variable if set, otherwise a folder under the
// system's temporary directory. It is created when absent, and a failure to create it throws.
std::filesystem::path OutDir() {
  const char* env = std::getenv("CRESTRUN_TEST_OUT");
  std::filesystem::path p = env ? env : std::filesystem::temp_directory_path() / "crestrun-test-out";
  std::filesystem::create_directories(p);
  return p;
}

// Sum of the red, green and blue differences, from 0 to 765. Alpha is ignored, so tests of
// transparency read it separately.
int ColorDistance(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Starts a real 320 x 180 device for each test, and the fixed pixel positions in the tests rest on
// that size: (160, 90) is the centre. If the device does not start, the fatal assertion keeps the
// test body from running. TearDown closes the device before the runtime is reset.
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
  // The product of sine and cosine stays within -1..1, so the heights stay within 0..1.
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 65; ++c) g(r, c) = 0.5f + 0.5f * std::sin(c * 0.3f) * std::cos(r * 0.25f);
  data->SetHeights(0, 0, g);
  SceneObject* terrain = SceneObject::Create("Terrain");
  // The highest ground is at -14 + 12 = -2, below the camera and the cube at height 2, so the
  // hills cannot hide the cube.
  terrain->transform()->SetPosition({-100, -14, -20});
  terrain->Add<TerrainRenderer>()->SetTerrainData(data);

  SceneObject* camGo = SceneObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 2, -10});
  Camera* cam = camGo->Add<Camera>();

  // The red cube sits on the view axis; two more props off to the side.
  CreatePrimitive(PrimitiveType::Cube, Color::red(), "Centre")->transform()->SetPosition({0, 2, 0});
  CreatePrimitive(PrimitiveType::Sphere, Color::yellow())->transform()->SetPosition({-4, 1, 4});
  CreatePrimitive(PrimitiveType::Cylinder, Color::blue())->transform()->SetPosition({4, 1, 4});

  // One step draws the frame; the screenshot and the capture below both read that same image.
  Runtime::Step(1.0f / 60.0f);
  EXPECT_EQ(Renderer::stats().cameras, 1);
  EXPECT_GT(Renderer::stats().terrainChunksDrawn, 0);

  std::filesystem::path png = OutDir() / "offscreen_scene.png";
  ASSERT_TRUE(Renderer::Screenshot(png.string()));
  EXPECT_GT(std::filesystem::file_size(png), 100u);

  std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 320);
  ASSERT_EQ(shot->height(), 180);

  // Not uniform.
  Rgba8 first = shot->GetPixel32(0, 0);
  int differing = 0;
  for (Rgba8 p : shot->pixelsRgba8()) differing += ColorDistance(p, first) > 30;
  // At least a tenth of the 57600 pixels must differ clearly from the corner pixel, which a blank
  // or single-coloured image would fail.
  EXPECT_GT(differing, 320 * 180 / 10);

  // Top rows see the sky: close to the gradient between horizon and zenith, bluish.
  Rgba8 top = shot->GetPixel32(160, 178);
  Rgba8 zenith = RenderSettings::current().skyTopColor.ToRgba8();
  Rgba8 horizon = RenderSettings::current().skyHorizonColor.ToRgba8();
  // Row 178 is near the top because rows count from the bottom. The sky there is a blend, so being
  // near either end of the gradient is enough.
  EXPECT_LT(std::min(ColorDistance(top, zenith), ColorDistance(top, horizon)), 120)
      << int(top.r) << "," << int(top.g) << "," << int(top.b);
  EXPECT_GT(top.b, top.r);

  // Centre pixel belongs to the red cube.
  Vector3 vp = cam->WorldToViewportPoint({0, 2, 0});
  // Confirms that the cube's middle projects to the screen's centre, so the pixel read next is
  // really the cube's.
  EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
  Rgba8 centre = shot->GetPixel32(160, 90);
  // The material is lit, so the red is darker than full. The ratios below carry the test of hue.
  EXPECT_GT(centre.r, 60) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
  EXPECT_GT(centre.r, centre.g * 2);
  EXPECT_GT(centre.r, centre.b * 2);
}

}  // namespace

namespace {
using namespace engine;

// The 2D layer that UI draws through, and a camera drawing into a texture that the 2D layer shows.
// The sky fills only what no geometry covers, even geometry just short of the far plane.
TEST_F(OffscreenRender, SkyStaysBehindGeometryUpToTheFarPlane) {
  // Fog would tint the distant wall and spoil the exact colour check.
  RenderSettings::current().fog = false;
  SceneObject* camGo = SceneObject::Create("Camera");
  camGo->SetTag("MainCamera");
  Camera* cam = camGo->Add<Camera>();
  // The wall is one unit thick around z = 98, so its front face lies at 97.5, close to this limit.
  cam->farClipPlane = 100;
  SceneObject* wall = CreatePrimitive(PrimitiveType::Cube, Color::green());
  wall->transform()->SetPosition({-20, 0, 98});
  // Covers x from -35 to -5, which leaves the right side of the view empty for the sky check.
  wall->transform()->SetLocalScale({30, 30, 1});
  // Unlit, so the pixel shows the material's green whatever the light does.
  wall->Get<MeshDrawer>()->SetSharedMaterial(Material::Create(ShaderKind::Unlit, Color::green()));
  Runtime::Step(1 / 60.0f);
  auto shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  Vector3 onWall = cam->WorldToScreenPoint({-20, 0, 98});
  Rgba8 w = shot->GetPixel32(static_cast<int>(onWall.x), static_cast<int>(onWall.y));
  EXPECT_EQ(w.r, 0);
  EXPECT_GT(w.g, 240);
  // To the right nothing is drawn: the horizon colour of the sky.
  Rgba8 sky = shot->GetPixel32(300, 90);
  Rgba8 horizon = RenderSettings::current().skyHorizonColor.ToRgba8();
  // Row 90 is level with an untilted camera, where the gradient shows its horizon end.
  EXPECT_LT(ColorDistance(sky, horizon), 20) << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
}

TEST_F(OffscreenRender, QuadsAndRenderTargetsReachTheScreen) {
  // A camera that sees only a green sphere on layer 8, into a 64x64 texture, clear transparent.
  SceneObject* subject = CreatePrimitive(PrimitiveType::Sphere, Color::green());
  subject->SetLayer(8);
  // Far from the main scene and straight ahead of the camera that draws into the texture.
  subject->transform()->SetPosition({100, 0, 3});
  SceneObject* rtCamGo = SceneObject::Create("Shop Camera");
  rtCamGo->transform()->SetPosition({100, 0, 0});
  Camera* rtCam = rtCamGo->Add<Camera>();
  rtCam->cullingMask = 1 << 8;
  rtCam->clearFlags = CameraClearFlags::SolidColor;
  // Zero alpha where nothing is drawn, so the texture's corners let the screen show through.
  rtCam->backgroundColor = Color::clear();
  rtCam->targetTexture = std::make_shared<RenderTarget>(64, 64);
  rtCam->depth = 5;  // drawn first all the same: it draws into a texture

  SceneObject* mainGo = SceneObject::Create("Main");
  Camera* mainCam = mainGo->Add<Camera>();
  // The exact opposite of the other mask, so the sphere can reach the screen only by way of the
  // texture.
  mainCam->cullingMask = ~(1 << 8);
  mainCam->clearFlags = CameraClearFlags::SolidColor;
  mainCam->backgroundColor = Color::black();

  auto checker = Texture::Create(2, 2);
  checker->SetFilterMode(FilterMode::Point);
  // All four pixels are blue, so the quad's colour does not depend on where it is sampled.
  checker->SetPixels({Color::blue(), Color::blue(), Color::blue(), Color::blue()});
  checker->Apply();

  // The handler holds references to this test's locals, so it is removed right after the step,
  // before they go out of scope.
  auto draw = Renderer::drawOverlay().Add([&] {
    Renderer::DrawQuad2D({10, 10, 40, 30}, Color::red());
    Renderer::DrawQuad2D({100, 10, 40, 30}, Color::white(), checker.get());
    Renderer::DrawQuad2D({200, 20, 100, 100}, Color::white(), rtCam->targetTexture.get());
    Renderer::PushClipRect({0, 100, 60, 60});
    Renderer::DrawQuad2D({0, 100, 100, 60}, Color::yellow());  // only its left 60 pixels show
    Renderer::PopClipRect();
  });
  Runtime::Step(1.0f / 60.0f);
  Renderer::drawOverlay().Remove(draw);

  std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  // Allows a small total difference for rounding on the way through the device.
  auto near = [&](int x, int y, Color expected) {
    Rgba8 p = shot->GetPixel32(x, y), e = expected.ToRgba8();
    return ColorDistance(p, e) < 30;
  };
  EXPECT_TRUE(near(30, 25, Color::red()));
  EXPECT_TRUE(near(5, 5, Color::black()));
  EXPECT_TRUE(near(120, 25, Color::blue()));
  EXPECT_TRUE(near(30, 130, Color::yellow()));
  // x = 80 lies inside the quad, which spans 0 to 100, but beyond the clip's right edge at 60.
  EXPECT_TRUE(near(80, 130, Color::black())) << "clipped away";
  // The texture's centre shows the lit green sphere; its corners are see-through.
  Rgba8 c = shot->GetPixel32(250, 70);
  // The quad covers x 200..300 and y 20..120, so (250, 70) is its middle.
  EXPECT_GT(c.g, 60);
  EXPECT_GT(c.g, c.r * 2);
  // Just inside the quad's corner the texture is transparent and the main camera's black shows.
  EXPECT_TRUE(near(202, 22, Color::black()));

  // The render texture's own pixels read back through the active target.
  RenderTarget::active = rtCam->targetTexture.get();
  Texture readBack(64, 64);
  readBack.ReadPixels({0, 0, 64, 64}, 0, 0);
  // The active target is a plain pointer, so it is cleared before the texture it names can go
  // away.
  RenderTarget::active = nullptr;
  EXPECT_GT(readBack.GetPixel32(32, 32).g, 60);
  // The transparent background survives in the texture's own alpha.
  EXPECT_EQ(readBack.GetPixel32(0, 0).a, 0);
}

// Drawn textures whose pixels can be made again live on the device alone; they still draw after
// the device is started again and read back right. Written pixels stay on the CPU as well.
TEST_F(OffscreenRender, FilledTexturesLeaveTheirPixelsToTheDevice) {
  auto filled = Texture::Create(4, 4);
  int fills = 0;
  // The callback runs whenever the pixels are needed, not here. It receives a buffer that already
  // has the texture's size, and it must be able to give the same pixels again, as nothing else
  // keeps them.
  filled->FillLater([&](std::vector<Rgba8>& px) {
    ++fills;
    px.assign(px.size(), Color::blue().ToRgba8());
  });
  auto written = Texture::Create(4, 4);
  written->SetPixels32(std::vector<Rgba8>(16, Color::red().ToRgba8()));
  written->Apply();
  SceneObject* cam = SceneObject::Create("cam");
  cam->Add<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  auto draw = Renderer::drawOverlay().Add([&] {
    Renderer::DrawQuad2D({10, 10, 40, 30}, Color::white(), filled.get());
    Renderer::DrawQuad2D({100, 10, 40, 30}, Color::white(), written.get());
  });
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first device" : "device started again");
    if (start == 1) {
      // Shutting down loses the device's copies. The written texture is uploaded again from its
      // CPU pixels, while the filled one has to call its callback again.
      Renderer::Shutdown();
      ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 320, 180));
    }
    Runtime::Step(1.0f / 60.0f);
    EXPECT_EQ(fills, start + 1) << "made for each upload, not kept in between";
    // After the upload the filled texture drops its CPU pixels; the written one has no way to
    // remake them and keeps its own.
    EXPECT_FALSE(filled->holdsPixels());
    EXPECT_TRUE(written->holdsPixels());
    std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_LT(ColorDistance(shot->GetPixel32(30, 25), Color::blue().ToRgba8()), 30);
    EXPECT_LT(ColorDistance(shot->GetPixel32(120, 25), Color::red().ToRgba8()), 30);
    // A second step on the same device shows that the upload is not repeated each frame.
    Runtime::Step(1.0f / 60.0f);
    EXPECT_EQ(fills, start + 1) << "an unchanged texture is not uploaded again";
  }
  Renderer::drawOverlay().Remove(draw);
  // No pixels are held at this point, so reading one runs the callback a third time, after one run
  // for each of the two devices.
  EXPECT_EQ(filled->GetPixel32(1, 1), Color::blue().ToRgba8());
  EXPECT_EQ(fills, 3);
}

TEST_F(OffscreenRender, RestartingTheDeviceKeepsWorking) {
  for (int i = 0; i < 3; ++i) {
    // SetUp has already started a device, so the first pass begins with a shutdown as well.
    Renderer::Shutdown();
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 64, 32));
    SceneObject* cam = SceneObject::Create("cam");
    cam->Add<Camera>();
    Runtime::Step(1.0f / 60.0f);
    ASSERT_TRUE(Renderer::CaptureScreen());
    // 64 rather than the fixture's 320 shows that the capture follows the new device's size.
    EXPECT_EQ(Renderer::CaptureScreen()->width(), 64);
    // The runtime is not reset between passes, so each camera is removed by hand, or they would
    // add up.
    Object::DestroyNow(cam);
  }
}

}  // namespace

namespace {
using namespace engine;

TEST_F(OffscreenRender, SpritesDrawBySortingOrderThenDistance) {
  auto tex = Texture::Create(16, 16);  // opaque white, tinted per renderer
  // The centred pivot puts both sprites over the middle of the screen, so the centre pixel shows
  // whichever is on top.
  auto sprite = Sprite::Create(tex, {0, 0, 16, 16}, {0.5f, 0.5f}, 16);
  SceneObject* camGo = SceneObject::Create("cam");
  camGo->transform()->SetPosition({0, 0, -5});
  Camera* cam = camGo->Add<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  // Both sprites share one image and differ only in tint, depth and order.
  auto make = [&](Color c, float z, int order) {
    SceneObject* go = SceneObject::Create("sprite");
    go->transform()->SetPosition({0, 0, z});
    SpriteDrawer* sr = go->Add<SpriteDrawer>();
    sr->sprite = sprite;
    sr->color = c;
    sr->sortingOrder = order;
    return sr;
  };
  // 5 units from the camera; the blue one is 6 away.
  SpriteDrawer* nearRed = make(Color::red(), 0, 0);
  SpriteDrawer* farBlue = make(Color::blue(), 1, 0);
  struct Case {
    int redOrder, blueOrder;
    bool redOnTop;
  };
  // Equal orders: the nearer one is on top; otherwise the higher order is.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {2, 1, true}};
  for (const Case& c : cases) {
    // Changed on live drawers, so a new order must take effect on the next frame.
    nearRed->sortingOrder = c.redOrder;
    farBlue->sortingOrder = c.blueOrder;
    Runtime::Step(1.0f / 60.0f);
    Rgba8 centre = Renderer::CaptureScreen()->GetPixel32(160, 90);
    // Comparing red with blue is enough, as one sprite covers the other at this pixel.
    EXPECT_EQ(centre.r > centre.b, c.redOnTop) << c.redOrder << " vs " << c.blueOrder;
  }
  (void)cam;
}

}  // namespace

namespace {
using namespace engine;

TEST_F(OffscreenRender, ResetKeepsTheScreenSizeOfALiveDevice) {
  ASSERT_EQ(Screen::width(), 320);
  // A reset must not put back the default size here, or the screen would no longer match the
  // device's surface.
  Runtime::Reset();
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 180);
  // The device has to be gone before the next reset, which then finds no surface whose size it
  // must keep.
  Renderer::Shutdown();
  Runtime::Reset();
  EXPECT_EQ(Screen::width(), 1280) << "without a device the defaults come back";
}

}  // namespace

namespace {
using namespace engine;

// A window through SDL's offscreen video driver gives the same pixels as the surfaceless device.
TEST(WindowRender, SameImageAsOffscreen) {
  // Runs a backend through its whole life, from reset to shutdown, and returns its image, or null
  // if it did not start. The captured texture holds its pixels on the CPU, so it can still be
  // compared after the device has closed.
  auto render = [](RenderBackend backend) -> std::shared_ptr<Texture> {
    Runtime::Reset();
    if (!Renderer::Initialize(backend, 160, 90)) return nullptr;
    SceneObject* cam = SceneObject::Create("cam");
    cam->transform()->SetPosition({0, 1, -6});
    cam->Add<Camera>();
    // Turned on two axes so that slanted edges and several faces are compared, not just one flat
    // square.
    CreatePrimitive(PrimitiveType::Cube, Color::red())->transform()->SetEulerAngles({20, 30, 0});
    // Queued before the step, so the 2D layer is part of the comparison too.
    Renderer::DrawQuad2D({5, 5, 20, 10}, Color::yellow());
    Runtime::Step(1.0f / 60.0f);
    Renderer::Present();
    auto shot = Renderer::CaptureScreen();
    Renderer::Shutdown();
    Runtime::Reset();
    return shot;
  };
  // Set before the window backend starts, because SDL reads the variable when it picks a driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Declared outside the block so that the image outlives the leak checker's pause, which covers
  // only the windowed run.
  std::shared_ptr<Texture> windowed;
  {
#if defined(__SANITIZE_ADDRESS__)
    // The system's GL driver, loaded and unloaded by SDL's window, keeps a few small blocks that
    // are its own and not ours; LeakSanitizer would report them under an unknown module.
    __lsan::ScopedDisabler driverAllocations;
#endif
    windowed = render(RenderBackend::Window);
  }
  // Cleared again so that later tests do not inherit the driver.
  unsetenv("SDL_VIDEODRIVER");
  if (!windowed) GTEST_SKIP() << "SDL has no offscreen video driver here";
  auto offscreen = render(RenderBackend::Offscreen);
  ASSERT_TRUE(offscreen);
  // Equal sizes come first, since the loop below uses one index for both images.
  ASSERT_EQ(windowed->width(), offscreen->width());
  ASSERT_EQ(windowed->height(), offscreen->height());
  int differing = 0;
  for (size_t i = 0; i < windowed->pixelsRgba8().size(); ++i)
    differing += ColorDistance(windowed->pixelsRgba8()[i], offscreen->pixelsRgba8()[i]) > 6;
  // Fewer than 20 of 14400 pixels may differ by more than a total of 6, which leaves room for
  // rounding along edges.
  EXPECT_LT(differing, 20);
}

// A plain test without the fixture, as no device may be running beforehand. A failed start returns
// false, leaves the null backend in place and logs two messages: the general failure and the
// missing window system behind it.
TEST(WindowRender, NoWindowSystemFallsBackToNothingAndSaysWhy) {
  Runtime::Reset();
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  LogCapture log;
  EXPECT_FALSE(Renderer::Initialize(RenderBackend::Window, 100, 100));
  // Undone before the checks, so a failing check cannot leave the bad driver name set.
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_FALSE(Renderer::hasDevice());
  EXPECT_EQ(Renderer::backend(), RenderBackend::Null);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Renderer: the graphics device did not start; drawing nothing"));
  EXPECT_TRUE(log.ContainsFragment("Renderer: no window system"));
  Runtime::Reset();
}

}  // namespace

namespace {
using namespace engine;

TEST_F(OffscreenRender, MeshWithIndicesPastItsVerticesIsSkippedNotDrawn) {
  auto bad = std::make_shared<Mesh>();
  bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The first triangle is good, but index 900 is far past the 3 vertices. The renderer leaves out
  // the whole mesh, unlike Mesh::Validate, which removes just the bad triangle.
  bad->triangles = {0, 1, 2, 0, 2, 900};
  // Gives culling a real box to test, so the mesh in front of the camera gets as far as the index
  // check.
  bad->RecalculateBounds();
  SceneObject* go = SceneObject::Create("bad");
  go->Add<MeshSource>(bad);
  go->Add<MeshDrawer>();
  SceneObject* cam = SceneObject::Create("cam");
  cam->transform()->SetPosition({0, 0, -3});
  cam->Add<Camera>();
  LogCapture log;
  Runtime::Step(1.0f / 60.0f);
  // A second frame with the same bad mesh must not log again: it is reported once, not once a
  // frame.
  Runtime::Step(1.0f / 60.0f);
  EXPECT_EQ(log.Count("Renderer: a mesh has triangle indices past its 3 vertices; not drawn"), 1);
  // Fixed and marked changed, it draws again.
  bad->triangles.resize(3);
  // The index list was edited directly, so the mesh has to be marked for the renderer to look at
  // it again.
  bad->MarkChanged();
  Runtime::Step(1.0f / 60.0f);
  // Still the single error from before, so the mended mesh raised no new one.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
