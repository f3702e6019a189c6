// Textures, render targets and CPU blits (no device needed).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

// Checks the CPU side of textures, targets and materials without starting a renderer, so pixels
// are compared in plain memory. Each test starts from a reset runtime. The state that could leak
// between tests is the static active render target, which Texture::ReadPixels reads from, so the
// fixture clears it as well as resetting the runtime.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    // A test that stops early at a failed assertion may leave its target active, and some tests
    // make a local target active, so the pointer could outlive what it points at.
    RenderTarget::active = nullptr;
    Runtime::Reset();
  }
};

TEST_F(TextureTest, WritesAllPixelsAndReadsThemBack) {
  Texture t(3, 2);
  std::vector<Color> px;
  px.reserve(6);
  // Red climbs 0, 40, ... 200 while green falls, so no two pixels are equal and one stored in the
  // wrong place shows up.
  for (int i = 0; i < 6; ++i) px.push_back(Color::FromBytes(i * 40, 255 - i * 40, 7, 255));
  uint64_t before = t.pixelVersion();
  ASSERT_TRUE(t.SetPixels(px));
  // The version tells the device when its copy is out of date. It moves on Apply, so several
  // writes can share one upload.
  EXPECT_EQ(t.pixelVersion(), before) << "SetPixels alone does not upload";
  t.Apply();
  EXPECT_GT(t.pixelVersion(), before);
  // Row-major from the bottom row.
  EXPECT_EQ(t.GetPixel(0, 0), px[0]);
  EXPECT_EQ(t.GetPixel(2, 0), px[2]);
  // Row 1, column 1 of a texture 3 wide is index 1 * 3 + 1 = 4.
  EXPECT_EQ(t.GetPixel(1, 1), px[4]);
  EXPECT_EQ(t.GetPixels(), px);
}

TEST_F(TextureTest, WrongPixelCountIsRefusedAndKeepsThePixels) {
  Texture t(2, 2);
  LogCapture log;
  EXPECT_FALSE(t.SetPixels(std::vector<Color>(3, Color::red())));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture::SetPixels: 3 colours for a 2x2 texture"));
  // A new texture is white, so white here means none of the three red colours was written before
  // the refusal.
  EXPECT_EQ(t.GetPixel(1, 1), Color::white());
}

// Pixels made on first use: nothing runs until something reads or writes them, every way in
// sees the filled pixels, and the fill runs once (not at all when every pixel is written).
TEST_F(TextureTest, PixelsFilledLaterAreMadeOnceWhenFirstUsed) {
  const Color red = Color::red();
  struct Case {
    const char* name;
    std::function<void(Texture&)> use;
    Color expectedAt10;  // pixel (1, 0) after the use
    // Runs of the fill after the use, and still the same after one more full read.
    int fills;
  };
  const Case cases[] = {
      {"read one pixel", [](Texture& t) { (void)t.GetPixel(0, 0); }, red, 1},
      {"read all pixels", [](Texture& t) { (void)t.GetPixels(); }, red, 1},
      {"the device's view", [](Texture& t) { (void)t.pixelsRgba8(); }, red, 1},
      {"sample",
       [](Texture& t) {
         (void)t.Sample({0.1f, 0.1f});
       },
       red, 1},
      {"write one pixel keeps the rest", [](Texture& t) { t.SetPixel(0, 0, Color::blue()); }, red, 1},
      {"write all pixels", [](Texture& t) { t.SetPixels(std::vector<Color>(4, Color::green())); }, Color::green(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture t(2, 2);
    int fills = 0;
    const uint64_t before = t.pixelVersion();
    // Registering the fill does not run it. When it does run, the vector already has width *
    // height entries, 4 here, so the fill only assigns them.
    t.FillLater([&](std::vector<Rgba8>& px) {
      ++fills;
      ASSERT_EQ(px.size(), 4u);
      for (Rgba8& p : px) p = Color::red().ToRgba8();
    });
    EXPECT_GT(t.pixelVersion(), before) << "the device uploads the filled pixels";
    EXPECT_EQ(t.width(), 2);
    // Asking for the size needs no pixels and must not trigger the fill.
    EXPECT_EQ(fills, 0);
    c.use(t);
    EXPECT_EQ(fills, c.fills);
    // Pixel (1, 0) is not the one that the single write touches. It is red only if the fill ran
    // before that write, not after it or never.
    EXPECT_EQ(t.GetPixel(1, 0), c.expectedAt10);
    (void)t.GetPixels();
    // A second read finds the pixels already made. After a write of all pixels the pending fill is
    // dropped, so the count stays 0 even now.
    EXPECT_EQ(fills, c.fills);
  }
}

// Once the device holds the pixels, a texture that can make them again lets its copy go and
// makes the same pixels when they are next read; one whose pixels were written keeps them, since
// nothing could make them again.
TEST_F(TextureTest, OnlyPixelsThatCanBeMadeAgainAreLetGo) {
  struct Case {
    const char* name;
    std::function<void(Texture&)> after;  // what happens to the filled texture before the release
    bool letGo;
    Color expectedAt01;
    // Counts the first fill alone. In the last case a second fill has replaced it, so the pixel
    // comes back red with 0 runs of the first.
    int remakes;  // runs of the first fill when the pixel is read after the release
  };
  const Case cases[] = {
      {"filled", [](Texture&) {}, true, Color::red(), 1},
      {"one pixel written", [](Texture& t) { t.SetPixel(1, 1, Color::blue()); }, false, Color::red(), 0},
      {"all written", [](Texture& t) { t.SetPixels32(std::vector<Rgba8>(4, Color::green().ToRgba8())); }, false,
       Color::green(), 0},
      {"filled again after a write",
       [](Texture& t) {
         t.SetPixel(1, 1, Color::blue());
         // A new fill discards the written blue pixel, which makes the whole content reproducible
         // again and so free to be let go.
         t.FillLater([](std::vector<Rgba8>& px) { px.assign(px.size(), Color::red().ToRgba8()); });
       },
       true, Color::red(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture t(2, 2);
    int fills = 0;
    t.FillLater([&](std::vector<Rgba8>& px) {
      ++fills;
      for (Rgba8& p : px) p = Color::red().ToRgba8();
    });
    (void)t.pixelsRgba8();
    c.after(t);
    const uint64_t version = t.pixelVersion();
    t.ReleaseRemakeablePixels();
    EXPECT_EQ(!t.holdsPixels(), c.letGo);
    EXPECT_EQ(t.pixelVersion(), version) << "the device's copy is still the texture's pixels";
    // Taken after the release, so the difference counts only what the next read causes and not the
    // run that first made the pixels.
    const int fillsBefore = fills;
    EXPECT_EQ(t.GetPixel(0, 1), c.expectedAt01);
    EXPECT_EQ(fills - fillsBefore, c.remakes);
  }
  // A texture without a fill keeps what it has: white until written.
  Texture plain(2, 2);
  (void)plain.GetPixel(0, 0);
  plain.ReleaseRemakeablePixels();
  EXPECT_TRUE(plain.holdsPixels());
}

TEST_F(TextureTest, ZeroSizeBecomesOnePixel) {
  LogCapture log;
  Texture t(0, -4);
  EXPECT_EQ(t.width(), 1);
  EXPECT_EQ(t.height(), 1);
  // Each bad dimension is reported by itself: width 0 and height -4 give two errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(TextureTest, OutsideCoordinatesFollowTheWrapMode) {
  Texture t(4, 1);
  // Red is x * 10, so the colour read back tells which column was really used.
  for (int x = 0; x < 4; ++x) t.SetPixel(x, 0, Color::FromBytes(x * 10, 0, 0));
  struct Case {
    TextureWrapMode mode;
    int x;
    int expectedX;
  };
  // For width 4, Repeat takes 5 to 5 - 4 = 1 and -1 to 3. Mirror repeats the edge pixel before
  // turning back, so 4 gives 3 and -1 gives 0.
  const Case cases[] = {
      {TextureWrapMode::Clamp, -3, 0},  {TextureWrapMode::Clamp, 9, 3},  {TextureWrapMode::Repeat, 5, 1},
      {TextureWrapMode::Repeat, -1, 3}, {TextureWrapMode::Mirror, 4, 3}, {TextureWrapMode::Mirror, -1, 0},
  };
  for (const Case& c : cases) {
    t.SetWrapMode(c.mode);
    EXPECT_EQ(t.GetPixel(c.x, 0), t.GetPixel(c.expectedX, 0)) << "x " << c.x << " mode " << static_cast<int>(c.mode);
  }
  t.SetPixel(-1, 0, Color::blue());  // ignored, not wrapped
  EXPECT_EQ(t.GetPixel(3, 0), Color::FromBytes(30, 0, 0));
}

TEST_F(TextureTest, BilinearSamplingBlendsNeighbours) {
  Texture t(2, 1);
  t.SetPixel(0, 0, Color::black());
  t.SetPixel(1, 0, Color::white());
  t.SetWrapMode(TextureWrapMode::Clamp);
  // Pixel centres lie at (i + 0.5) / width. With width 2, u = 0.5 falls halfway between the
  // centres 0.25 and 0.75 and blends evenly, while u = 0.25 is exactly the black pixel.
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-3f);
  EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-3f);
  t.SetFilterMode(FilterMode::Point);
  // Point filtering takes the pixel that contains u: 0.6 * 2 = 1.2, so pixel 1, pure white with no
  // blend.
  EXPECT_NEAR(t.GetPixelBilinear(0.6f, 0.5f).r, 1.0f, 1e-3f);
}

// A rotation program like the one that turns road brushes: reads "_Angle" in degrees.
Color RotateProgram(Vector2 uv, const TextureBase& src, const Material& m) {
  float a = m.GetFloat("_Angle") * 0.017453292f;
  // The turn is about the brush's centre, so uv is shifted to put the centre at the origin and
  // shifted back when sampling. At 90 degrees the program reads the source at (uv.y, 1 - uv.x).
  float x = uv.x - 0.5f, y = uv.y - 0.5f;
  float c = std::cos(a), s = std::sin(a);
  return src.Sample({c * x + s * y + 0.5f, -s * x + c * y + 0.5f});
}

TEST_F(TextureTest, BlitThroughMaterialThenReadBackFromTheActiveTarget) {
  // A brush with its left column marked.
  auto brush = Texture::Create(8, 8);
  brush->SetWrapMode(TextureWrapMode::Clamp);
  // Without blending each pixel stays black or white, so the 0.5 thresholds below count cleanly.
  brush->SetFilterMode(FilterMode::Point);
  std::vector<Color> px(64, Color::black());
  for (int y = 0; y < 8; ++y) px[static_cast<size_t>(y) * 8] = Color::white();
  brush->SetPixels(px);
  brush->Apply();

  Material mat;
  mat.blit = RotateProgram;
  mat.SetFloat("_Angle", 90);
  RenderTarget* rt = RenderTarget::GetTemporary(8, 8, 0);
  Graphics::Blit(*brush, *rt, &mat);
  // ReadPixels takes no source argument; it copies from whichever target is active. The copy in
  // out then lets the target be released before the checks.
  RenderTarget::active = rt;
  Texture out(8, 8);
  out.ReadPixels({0, 0, 8, 8}, 0, 0);
  out.Apply();
  RenderTarget::active = nullptr;
  RenderTarget::ReleaseTemporary(rt);

  // Turned a quarter: the marked column became a row (top or bottom, by the turn's sense).
  int bottom = 0, top = 0, left = 0;
  for (int i = 0; i < 8; ++i) {
    bottom += out.GetPixel(i, 0).r > 0.5f;
    top += out.GetPixel(i, 7).r > 0.5f;
    left += out.GetPixel(0, i).r > 0.5f;
  }
  EXPECT_EQ(std::max(bottom, top), 8);
  // The old column may share one corner with the new row, so a few marked pixels are fine, but a
  // full 8 would mean nothing turned.
  EXPECT_LT(left, 8);
}

TEST_F(TextureTest, PlainBlitCopies) {
  Texture src(4, 4);
  src.SetPixel(1, 2, Color::red());
  src.SetFilterMode(FilterMode::Point);
  RenderTarget rt(4, 4, 0);
  Graphics::Blit(src, rt);
  // Index 2 * 4 + 1 is column 1 of row 2, the red pixel's own place, so the copy is neither
  // flipped nor shifted.
  EXPECT_EQ(rt.pixelsRgba8()[2 * 4 + 1], Color::red().ToRgba8());
  EXPECT_EQ(rt.pixelsRgba8()[0], Color::white().ToRgba8());
}

TEST_F(TextureTest, ReadPixelsClipsToBothTexturesAndNeedsASource) {
  RenderTarget rt(4, 4, 0);
  rt.Clear(Color::green());
  RenderTarget::active = &rt;
  Texture out(3, 3);
  // The rectangle spans 2 to 6 in a source that ends at 4, leaving 2 x 2 pixels. They land on 1
  // and 2 of the 3 x 3 output, so pixel (0, 0) stays white.
  out.ReadPixels({2, 2, 4, 4}, 1, 1);  // only a 2x2 corner of the source exists; a 2x2 fits
  EXPECT_EQ(out.GetPixel(0, 0), Color::white());
  EXPECT_EQ(out.GetPixel(1, 1), Color::green());
  EXPECT_EQ(out.GetPixel(2, 2), Color::green());
  RenderTarget::active = nullptr;
  LogCapture log;
  out.ReadPixels({0, 0, 1, 1}, 0, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture::ReadPixels: no active render texture and no screen to read"));
}

TEST_F(TextureTest, TemporaryTargetsAreReusedOnlyAfterRelease) {
  RenderTarget* a = RenderTarget::GetTemporary(16, 16);
  RenderTarget* b = RenderTarget::GetTemporary(16, 16);
  EXPECT_NE(a, b);
  RenderTarget::ReleaseTemporary(a);
  // Reuse needs the same size as well as a release: the freed 16 x 16 target comes back here, but
  // a 16 x 8 request gets another.
  EXPECT_EQ(RenderTarget::GetTemporary(16, 16), a);
  EXPECT_NE(RenderTarget::GetTemporary(16, 8), a);
  RenderTarget::active = b;
  RenderTarget::ReleaseTemporary(b);
  EXPECT_EQ(RenderTarget::active, nullptr) << "a released target is no longer active";
  // The target was handed out again above, so it needs a second release.
  RenderTarget::ReleaseTemporary(a);
}

// The file runs top row first, as image viewers expect, while textures keep the bottom row first.
TEST_F(TextureTest, PngRoundTripWritesAFile) {
  Texture t(5, 3);
  t.SetPixel(0, 0, Color::red());
  t.SetPixel(4, 2, Color::blue());
  std::filesystem::path p = std::filesystem::temp_directory_path() / "crestrun_texture_test.png";
  ASSERT_TRUE(t.EncodeToPNG(p.string()));
  int w = 0, h = 0, channels = 0;
  // The last argument forces four bytes per pixel whatever the file holds, which the offsets below
  // rely on. The buffer belongs to stb until stbi_image_free.
  unsigned char* px = stbi_load(p.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 5);
  ASSERT_EQ(h, 3);
  const auto at = [&](int x, int row) { return px + (static_cast<size_t>(row) * 5 + static_cast<size_t>(x)) * 4; };
  EXPECT_EQ(at(0, 2)[0], 255) << "the texture's bottom-left pixel is the file's last row";
  EXPECT_EQ(at(0, 2)[2], 0);
  EXPECT_EQ(at(4, 0)[2], 255) << "its top-right pixel is the file's first row";
  EXPECT_EQ(at(4, 0)[0], 0);
  EXPECT_EQ(at(2, 1)[0], 255);
  EXPECT_EQ(at(2, 1)[1], 255) << "the rest is white";
  stbi_image_free(px);
  // Removed so that the existence check at the end proves the refused write created nothing.
  std::filesystem::remove(p);
  LogCapture log;
  EXPECT_FALSE(t.EncodeToPNG("/nonexistent-dir/x.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG: cannot write /nonexistent-dir/x.png"));
  // A 5 x 3 image needs 15 pixels; with 14 the write is refused before the file is opened.
  EXPECT_FALSE(WritePng(p.string(), 5, 3, std::vector<Rgba8>(14)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG: 14 pixels for a 5x3 image; nothing written to " + p.string()));
  EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(TextureTest, MaterialParametersAndCopies) {
  auto m = Material::Create(ShaderKind::Lit, Color::red());
  m->SetFloat("_Angle", 30);
  m->SetColor("_Tint", Color::blue());
  EXPECT_FLOAT_EQ(m->GetFloat("_Angle"), 30);
  EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0);
  EXPECT_EQ(m->GetColor("_Tint"), Color::blue());
  // "_Color" is another name for the color field, both when read and when set.
  EXPECT_EQ(m->GetColor("_Color"), Color::red());
  m->SetColor("_Color", Color::green());
  EXPECT_EQ(m->color, Color::green());
  auto copy = m->Clone();
  copy->SetFloat("_Angle", 60);
  // The clone has its own parameters: setting 60 on it leaves the original at 30.
  EXPECT_FLOAT_EQ(m->GetFloat("_Angle"), 30);
  EXPECT_TRUE(copy->HasProperty("_Tint"));
  EXPECT_FALSE(copy->transparent());
  // Transparency follows the colour's alpha, so lowering it to 0.5 is enough, with no separate
  // switch.
  copy->color.a = 0.5f;
  EXPECT_TRUE(copy->transparent());
}

}  // namespace
