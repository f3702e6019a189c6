/*
 * Pins down text handling from markup to draw lists: parsing tags into styled runs, laying those
 * runs out into lines and placed glyphs, grouping glyphs into draws, and the UTF-8 decoding and
 * font loading underneath. The layout tests share one label, 300 by 200 units at font size 20,
 * which the fixture builds afresh for each test. They call Layout directly with a pixel scale and
 * inspect the returned numbers, so no renderer is started. Changes to the label's fields take
 * effect at the next Layout call, which lets one test try several settings in turn.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

TEST(RichText, ParsesTheMarkupSubset) {
  const Color red = *Color::FromHex("#ff0000");
  const Color green = *Color::FromHex("#00ff00");
  // The fields of an expected run are its text, bold flag, colour and size, with empty braces
  // where no tag set a value. In the nested colour case the inner closing tag brings back the
  // outer colour, so x, y and z come out red, green and red while all three stay bold. Tags with
  // nothing between them yield no run at all.
  struct Case {
    const char* input;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", false, {}, {}}}},
      {"a <b>bold</b> word", {{"a ", false, {}, {}}, {"bold", true, {}, {}}, {" word", false, {}, {}}}},
      {"<color=#ff0000>red</color>", {{"red", false, red, {}}}},
      {"<size=40>big</size> small", {{"big", false, {}, 40.0f}, {" small", false, {}, {}}}},
      {"<b><color=#ff0000>x<color=#00ff00>y</color>z</color></b>",
       {{"x", true, red, {}}, {"y", true, green, {}}, {"z", true, red, {}}}},
      {"<size=\"30\">q</size>", {{"q", false, {}, 30.0f}}},
      {"<b>open to the end", {{"open to the end", true, {}, {}}}},
      {"<b></b>", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(richtext::Parse(c.input), c.runs) << c.input;
}

TEST(RichText, AnythingElseStaysVisibleAsText) {
  // Strip has to hand each of these back unchanged, so a rejected tag keeps its brackets and is
  // not silently dropped.
  const char* literal[] = {
      "<i>italic</i>",    // unknown tag
      "<color=#ff00>x",   // bad colour
      "<size=abc>x",      // bad size
      "<size=-4>x",       // no negative sizes
      "</b>stray close",  // closing with nothing open
      "1 < 2 and 3 > 2",  // comparisons
      "unterminated <b",
  };
  for (const char* s : literal) EXPECT_EQ(richtext::Strip(s), s) << s;
  // A lone < must not stop the parser from recognising a real tag later in the same string.
  EXPECT_EQ(richtext::Strip("x < <b>y</b>"), "x < y");
  EXPECT_EQ(richtext::Strip("<b>$</b><size=20>100</size>"), "$100");
}

class TextLayoutTest : public uitest::UiTest {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so without the font no test goes on
  // to use a null label.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NE(Font::Regular(), nullptr) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    label = MakeRect("label", MakeCanvas()->transform(), 0, 0, 300, 200)->Add<Text>();
    label->fontSize = 20;
  }
  Text* label = nullptr;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndHonoursNewlines) {
  label->text = "the quick brown fox jumps over the lazy dog again and again";
  TextLayout wrapped = label->Layout(1.0f);
  EXPECT_GT(wrapped.lineWidths.size(), 1u);
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 300.0f);
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  TextLayout one = label->Layout(1.0f);
  EXPECT_EQ(one.lineWidths.size(), 1u);
  EXPECT_GT(one.width, 300.0f);

  // Three newlines make four lines, counting the empty one between b and c. Overflow mode is still
  // on, so these breaks come from the newlines alone.
  label->text = "a\nb\n\nc";
  EXPECT_EQ(label->Layout(1.0f).lineWidths.size(), 4u);

  label->horizontalOverflow = HorizontalWrapMode::Wrap;
  // There is no space to break at, so wrapping has to cut inside the word to stay within 300
  // units.
  label->text = "Supercalifragilisticexpialidocious-and-then-some-more-letters";
  for (float w : label->Layout(1.0f).lineWidths) EXPECT_LE(w, 300.0f) << "a word longer than the line is split";
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
  label->text = "Hi";
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  // The expected centre is the rect's edge plus half the text plus a share of the free space. Text
  // 20 wide in the 300 wide rect leaves 280 spare, so its centre belongs at 10, 150 or 290 for
  // fractions 0, 0.5 and 1.
  struct Case {
    TextAnchor a;
    float fx, fy;  // where the text's centre sits, as a fraction of the rect (y from the bottom)
  } cases[] = {{TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 0}};
  const Rect r = label->rectTransform()->rect();
  for (const Case& c : cases) {
    label->alignment = c.a;
    TextLayout l = label->Layout(1.0f);
    ASSERT_FALSE(l.glyphs.empty());
    // The bounds start inside out so that the first glyph replaces all four. The box round the
    // glyphs need not equal the measured block exactly, hence the tolerances of 4 and 8 units
    // below.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const PlacedGlyph& g : l.glyphs) {
      x0 = std::min(x0, g.quad.xMin());
      x1 = std::max(x1, g.quad.xMax());
      y0 = std::min(y0, g.quad.yMin());
      y1 = std::max(y1, g.quad.yMax());
    }
    const float slackX = r.width - l.width, slackY = r.height - l.height;
    EXPECT_NEAR((x0 + x1) * 0.5f, r.x + l.width * 0.5f + slackX * c.fx, 4.0f) << static_cast<int>(c.a);
    EXPECT_NEAR((y0 + y1) * 0.5f, r.y + l.height * 0.5f + slackY * c.fy, 8.0f) << static_cast<int>(c.a);
  }
}

TEST_F(TextLayoutTest, RichTextStylesGlyphsAndSizes) {
  label->color = Color(1, 1, 1, 0.5f);
  label->text = "a<b>b</b><color=#ff0000>c</color><size=40>d</size>";
  TextLayout l = label->Layout(1.0f);
  // One glyph per letter, so indices 0 to 3 are a, b, c and d with the tags gone.
  ASSERT_EQ(l.glyphs.size(), 4u);
  EXPECT_FALSE(l.glyphs[0].bold);
  EXPECT_TRUE(l.glyphs[1].bold);
  EXPECT_EQ(l.glyphs[2].color, Color(1, 0, 0, 0.5f)) << "tag colour, label alpha";
  EXPECT_EQ(l.glyphs[3].pixelSize, 40);
  EXPECT_GT(l.glyphs[3].quad.height, l.glyphs[0].quad.height * 1.5f);

  label->richText = false;
  // The raw string has 50 characters, against four glyphs when the tags are parsed.
  EXPECT_GT(label->Layout(1.0f).glyphs.size(), 20u) << "markup drawn as text";
}

TEST_F(TextLayoutTest, GlyphsBakeAtScreenSizeButMeasureInCanvasUnits) {
  label->text = "Scale";
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  TextLayout a = label->Layout(1.0f), b = label->Layout(2.0f);
  ASSERT_FALSE(a.glyphs.empty());
  EXPECT_EQ(a.glyphs[0].pixelSize, 20);
  EXPECT_EQ(b.glyphs[0].pixelSize, 40);
  // Doubling the scale doubles the baked size from 20 to 40 pixels, but the width stays in canvas
  // units. The 5 % margin leaves room for small differences in measurement between the two sizes.
  EXPECT_NEAR(a.width, b.width, a.width * 0.05f);
  EXPECT_NEAR(label->preferredWidth(), a.width, 1e-3f);
}

TEST_F(TextLayoutTest, TruncationKeepsTheLinesThatFit) {
  label->rectTransform()->sizeDelta = {300, 50};
  label->text = "one\ntwo\nthree\nfour";
  EXPECT_EQ(label->Layout(1.0f).lineWidths.size(), 2u);
  label->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(label->Layout(1.0f).lineWidths.size(), 4u);
  EXPECT_GT(label->preferredHeight(), 50.0f);
}

TEST_F(TextLayoutTest, DrawsGoToOneAtlasPerSizeAndFace) {
  label->text = "ab<b>c</b><size=30>d</size>";
  std::vector<UIDraw> draws;
  label->BuildDraws(draws);
  // The three draws are ab at size 20, the bold c at size 20 and d at size 30.
  EXPECT_EQ(draws.size(), 3u);
  for (const UIDraw& d : draws) {
    EXPECT_NE(d.first, nullptr);
    // A glyph quad is two triangles, so its vertices come in sixes.
    EXPECT_EQ(d.second.size() % 6, 0u);
  }
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  // The index moves 0, 1, 3, 6, 7, 8: sequences of one, two and three bytes, then a byte that
  // can't start a character, then a lead byte with nothing after it. Each malformed byte costs one
  // step, so decoding always reaches the end of the string.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xFF\xC3";
  size_t i = 0;
  EXPECT_EQ(DecodeUtf8(s, i), 'a');
  EXPECT_EQ(DecodeUtf8(s, i), 0xE9u);
  EXPECT_EQ(DecodeUtf8(s, i), 0x20ACu);
  EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu);
  EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu) << "truncated sequence";
  EXPECT_EQ(i, s.size());
}

TEST(FontFile, MissingOrBadFilesAreClearErrors) {
  LogCapture log;
  EXPECT_EQ(FontFace::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_TRUE(log.Contains("Font: cannot read '/nonexistent/font.ttf'"));
  const std::string bad =
      std::string(std::getenv("CRESTRUN_TEST_OUT") ? std::getenv("CRESTRUN_TEST_OUT") : "/tmp") + "/not_a_font.ttf";
  std::filesystem::create_directories(std::filesystem::path(bad).parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before Load
  // reads them.
  std::ofstream(bad) << "hello";
  EXPECT_EQ(FontFace::Load(bad), nullptr);
  EXPECT_TRUE(log.Contains("Font: '" + bad + "' is not a TrueType font"));
  EXPECT_TRUE(Font::FindFile("No Such Family Anywhere", "No Such Family Anywhere").empty());
}

}  // namespace
