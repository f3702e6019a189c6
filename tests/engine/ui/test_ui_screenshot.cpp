// Draws a sample panel through the real renderer on surfaceless EGL and checks its pixels.
#include <cstdlib>
#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite_factory.h"
#include "engine/ui/text.h"
#include "engine/ui/texture_image.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// The environment variable wins over the temporary directory. Creating a directory that already
// exists is no error, so repeated runs reuse it.
std::filesystem::path OutDir() {
  const char* env = std::getenv("CRESTRUN_TEST_OUT");
  std::filesystem::path p = env ? env : std::filesystem::temp_directory_path() / "crestrun-test-out";
  std::filesystem::create_directories(p);
  return p;
}

// Starts a real offscreen renderer, 400 by 300 pixels, in place of the bare screen size that
// UiTest sets, and borrows only the static builders of that class. The probes in the tests are
// written for this size, with one canvas unit to a pixel.
class UiScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(7);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 400, 300)) << "surfaceless EGL did not start";
  }
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
  }
};

// Child positions add up from the bottom left. The panel covers x 20 to 380 and y 20 to 280, the
// button 40 to 240 by 40 to 100, the timer 260 to 360 by 40 to 140, and the caption 40 to 360 by
// 190 to 250. Moving any of them means moving the probes below.
TEST_F(UiScreenshot, SamplePanelDrawsButtonRadialFillAndRichText) {
  Camera* cam = SceneObject::Create("camera")->Add<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();

  SceneObject* canvasGo = SceneObject::CreateUI("canvas");
  canvasGo->Add<Canvas>();
  Transform* root = canvasGo->transform();
  const Color panelColor = Color::FromBytes(40, 40, 60);
  Image* panel = uitest::UiTest::MakeImage("panel", root, 20, 20, 360, 260);
  panel->sprite = SpriteFactory::RoundedRect(64, 64, 16);
  panel->type = ImageType::Sliced;
  // The border equals the sprite's corner radius, so stretching the slices leaves the rounded
  // corners at their own size.
  for (float& b : panel->sliceBorder) b = 16;
  panel->color = panelColor;

  const Color blue = Color::FromBytes(0, 100, 255);
  Image* buttonImage = uitest::UiTest::MakeImage("button", panel->transform(), 20, 20, 200, 60);
  buttonImage->sprite = SpriteFactory::RoundedRect(32, 32, 8);
  buttonImage->type = ImageType::Sliced;
  for (float& b : buttonImage->sliceBorder) b = 8;
  buttonImage->color = blue;
  buttonImage->sceneObject()->Add<Button>();
  Text* label = uitest::UiTest::MakeRect("label", buttonImage->transform(), 0, 0, 200, 60)->Add<Text>();
  label->text = "PLAY";
  label->fontSize = 36;
  label->fontStyle = FontStyle::Bold;
  label->alignment = TextAnchor::MiddleCenter;

  Image* radial = uitest::UiTest::MakeImage("timer", panel->transform(), 240, 20, 100, 100);
  radial->sprite = SpriteFactory::Circle(128);
  radial->color = Color::red();
  radial->type = ImageType::Filled;
  radial->fillMethod = FillMethod::Radial360;
  radial->fillOrigin = static_cast<int>(Origin360::Top);
  radial->SetFillAmount(0.3f);

  Text* rich = uitest::UiTest::MakeRect("caption", panel->transform(), 20, 170, 320, 60)->Add<Text>();
  rich->text = "<b>Level</b> <color=#ffdd00>12</color>";
  rich->fontSize = 40;

  Runtime::Step(1.0f / 60.0f);
  std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  // Saved before the pixel checks, so a failed run still leaves a picture to look at.
  EXPECT_TRUE(shot->EncodeToPNG((OutDir() / "ui_sample_panel.png").string()));

  auto near = [&](int x, int y, Color expected) {
    // Sums the differences of the three colour channels and ignores alpha. Panel against black
    // gives 40 + 40 + 60 = 140, well over the limit of 30, so the two can't be mistaken for each
    // other.
    const Rgba8 p = shot->GetPixel32(x, y), e = expected.ToRgba8();
    return std::abs(p.r - e.r) + std::abs(p.g - e.g) + std::abs(p.b - e.b) < 30;
  };
  EXPECT_TRUE(near(5, 5, Color::black())) << "outside the panel";
  EXPECT_TRUE(near(200, 150, panelColor));
  // The corner arc is centred at (36, 36) with radius 16. This point is about 8.5 pixels from that
  // centre, while (21, 21), checked below, is about 21 away and so outside the arc.
  EXPECT_TRUE(near(30, 30, panelColor) || near(30, 30, Color::black())) << "rounded corner edge";
  EXPECT_TRUE(near(50, 50, blue)) << "button body, clear of its label";
  EXPECT_TRUE(near(21, 21, Color::black())) << "the panel's corner is rounded off";

  // Radial fill 0.3 from the top, clockwise: the sector from 12 o'clock round to just past 3.
  const int cx = 20 + 240 + 50, cy = 20 + 20 + 50;
  // Offsets are from the timer's centre with y upwards. A fill of 0.3 spans 108 degrees clockwise
  // from the top. The red probes lie at 45, 90 and about 7 degrees, the others at 315, about 252
  // and about 150, and all are within the circle's radius of 50.
  struct Probe {
    int dx, dy;
    bool red;
  } probes[] = {{21, 21, true}, {35, 0, true}, {5, 40, true}, {-21, 21, false}, {-30, -10, false}, {20, -35, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(near(cx + p.dx, cy + p.dy, Color::red()), p.red) << "radial at " << p.dx << "," << p.dy;

  // Count label pixels by colour inside a screen rectangle.
  auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
    // The upper bounds are exclusive, so passing the full 400 by 300 covers the screen without
    // reading past its edge.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(shot->GetPixel32(x, y)) ? 1 : 0;
    return n;
  };
  // White needs strong blue and yellow needs weak blue, so no pixel counts as both. Blended pixels
  // at glyph edges may match neither, which is why the text checks ask for a minimum and not an
  // exact count.
  auto white = [](Rgba8 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto yellow = [](Rgba8 c) { return c.r > 200 && c.g > 170 && c.b < 90; };
  EXPECT_GT(count(40, 40, 240, 100, white), 150) << "the button's label";
  EXPECT_EQ(count(0, 0, 400, 300, yellow) - count(40, 190, 360, 250, yellow), 0) << "yellow only in the caption";
  const int yellowRight = count(140, 190, 360, 250, yellow);
  EXPECT_GT(yellowRight, 80) << "the coloured number";
  // The caption is split by position: the bold word must keep left of x = 140 and the number must
  // start no earlier than x = 130.
  EXPECT_EQ(count(40, 190, 130, 250, yellow), 0) << "the bold word keeps the label colour";
  EXPECT_GT(count(40, 190, 140, 250, white), 150) << "the bold word";
}

TEST_F(UiScreenshot, RenderTargetsShowInTextureImages) {
  Camera* cam = SceneObject::Create("camera")->Add<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  // A second camera that only clears its target to green stands in for a 3D view.
  Camera* view = SceneObject::Create("view")->Add<Camera>();
  view->clearFlags = CameraClearFlags::SolidColor;
  view->backgroundColor = Color::green();
  // With no layer left to draw, the camera still clears its target, which is all this test needs.
  view->cullingMask = 0;
  auto target = std::make_shared<RenderTarget>(32, 32);
  view->targetTexture = target;

  SceneObject* canvasGo = SceneObject::CreateUI("canvas");
  canvasGo->Add<Canvas>();
  TextureImage* raw = uitest::UiTest::MakeRect("raw", canvasGo->transform(), 100, 100, 80, 60)->Add<TextureImage>();
  raw->texture = target;
  // Two steps, so the target already holds green when the second frame draws the image, whichever
  // camera renders first.
  Runtime::Step(1.0f / 60.0f);
  Runtime::Step(1.0f / 60.0f);
  std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  // The image covers x 100 to 180 and y 100 to 160, so the first sample is its centre. The second
  // lies outside it and shows that the green stayed in its target and did not reach the screen.
  const Rgba8 in = shot->GetPixel32(140, 130), out = shot->GetPixel32(50, 50);
  EXPECT_GT(in.g, 200);
  EXPECT_LT(in.r, 40);
  EXPECT_LT(out.g, 40);
}

}  // namespace
