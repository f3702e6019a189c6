/*
 * Places canvases and rects on a simulated screen and checks scale factors, screen rectangles,
 * group alpha and the vertices handed to the renderer. A canvas takes its scale factor from the
 * screen size through its CanvasScale, UI::UpdateCanvases lays out the rects, and UI::ScreenRect
 * reads the result in pixels with y going up from the bottom. Layout isn't immediate: after a
 * change to a rect or the screen, UpdateCanvases or a runtime frame has to run before the
 * rectangle is read. The default screen is 1000 x 800, which the expected numbers rely on unless a
 * test sets its own resolution.
 */
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/orientation.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class CanvasTest : public uitest::UiTest {};

TEST_F(CanvasTest, ScalerMatchesWidthOrHeightForPortraitAndLandscapePhones) {
  const Vector2 reference{1080, 1920};
  struct Case {
    Vector2 screen;
    float match;
    float factor;
  } cases[] = {
      {{1080, 2340}, 0.0f, 1.0f},                          // width matches exactly
      {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},             // height ratio
      {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f)},  // geometric mean of 1 and 1.21875
      {{2340, 1080}, 0.0f, 2340.0f / 1080.0f},
      {{2340, 1080}, 1.0f, 1080.0f / 1920.0f},
      {{2340, 1080}, 0.5f, std::sqrt((2340.0f / 1080.0f) * (1080.0f / 1920.0f))},
  };
  for (const Case& c : cases) {
    // Clears the scene of the previous case; the resolution is set after it and before the canvas
    // is made.
    Runtime::Reset();
    Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->sceneObject()->Add<CanvasScale>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_NEAR(CanvasScale::MatchWidthOrHeightFactor(c.screen, reference, c.match), c.factor, 1e-4f);

    // The canvas covers the screen in canvas units, and a full-stretch child maps to all of it.
    UI::UpdateCanvases();
    const Rect r = canvas->rectTransform()->rect();
    // Canvas units are pixels divided by the factor: 2340 x 1080 at factor 0.5625 is a canvas of
    // 4160 x 1920 units.
    EXPECT_NEAR(r.width, c.screen.x / c.factor, 1e-2f);
    EXPECT_NEAR(r.height, c.screen.y / c.factor, 1e-2f);
    SceneObject* full = SceneObject::CreateUI("full", canvas->transform());
    full->rectTransform()->anchorMin = {0, 0};
    full->rectTransform()->anchorMax = {1, 1};
    // With anchors on opposite corners, sizeDelta is added to the parent's size, so zero means
    // exactly as large as the canvas.
    full->rectTransform()->sizeDelta = {0, 0};
    // The child was made after the last pass and needs one of its own before its screen rectangle
    // is read.
    UI::UpdateCanvases();
    const Rect s = UI::ScreenRect(*full->rectTransform());
    EXPECT_NEAR(s.xMin(), 0, 1e-2f);
    EXPECT_NEAR(s.yMin(), 0, 1e-2f);
    EXPECT_NEAR(s.width, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.height, c.screen.y, 1e-2f);
  }
}

TEST_F(CanvasTest, ACanvasWithoutARectTransformSaysSo) {
  LogCapture log;
  // Create gives the object a plain Transform, where CreateUI would have given it a RectTransform.
  // The canvas is then reported in the log and left out of the sorted list.
  SceneObject::Create("plain")->Add<Canvas>();
  EXPECT_TRUE(log.ContainsFragment("Canvas 'plain' has no RectTransform"));
  Runtime::Step(0.02f);  // and drawing skips it
  EXPECT_TRUE(UI::SortedCanvases().empty());
}

TEST_F(CanvasTest, OtherScaleModes) {
  Canvas* canvas = MakeCanvas();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f) << "no scaler: one pixel per unit";
  auto* scaler = canvas->sceneObject()->Add<CanvasScale>();
  // In the scaler's default mode its own scaleFactor is used as it is, whatever the screen size.
  scaler->scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {500, 200};  // screen 1000 x 800: ratios 2 and 4
  // Expand takes the smaller ratio, 1000 / 500 = 2, so the whole reference area fits; Shrink takes
  // the larger, 800 / 200 = 4.
  scaler->screenMatchMode = ScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  scaler->screenMatchMode = ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 4.0f);
  scaler->referenceResolution = {0, 0};
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f) << "a zero reference falls back instead of dividing by zero";
}

TEST_F(CanvasTest, AnchorsPivotAndAnchoredPositionPlaceRects) {
  Canvas* canvas = MakeCanvas();
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect screen;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {450, 375, 100, 50}},
      {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {890, 730, 100, 50}},
      {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 60}, {0, 10}, {20, 10, 960, 60}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {25, 0}, {75, 50, 900, 700}},
  };
  for (const Case& c : cases) {
    SceneObject* go = SceneObject::CreateUI("r", canvas->transform());
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    UI::UpdateCanvases();
    EXPECT_EQ(UI::ScreenRect(*rt), c.screen) << c.screen.x << "," << c.screen.y;
    Object::DestroyNow(go);
  }
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTreeUnlessIgnored) {
  Canvas* canvas = MakeCanvas();
  SceneObject* outer = MakeRect("outer", canvas->transform(), 0, 0, 10, 10);
  outer->Add<FadeGroup>()->alpha = 0.5f;
  SceneObject* inner = MakeRect("inner", outer->transform(), 0, 0, 10, 10);
  auto* innerGroup = inner->Add<FadeGroup>();
  innerGroup->alpha = 0.4f;
  Image* img = MakeImage("img", inner->transform(), 0, 0, 10, 10);
  // 0.5 * 0.4 = 0.2, the product of the groups above the image.
  EXPECT_NEAR(FadeGroup::EffectiveAlpha(img->transform()), 0.2f, 1e-6f);
  innerGroup->ignoreParentGroups = true;
  EXPECT_NEAR(FadeGroup::EffectiveAlpha(img->transform()), 0.4f, 1e-6f);
  // A disabled group drops out completely: its alpha no longer counts, and its ignoreParentGroups
  // no longer shields the image from the outer 0.5.
  innerGroup->SetEnabled(false);
  EXPECT_NEAR(FadeGroup::EffectiveAlpha(img->transform()), 0.5f, 1e-6f);

  // No alpha is negative, so the check fails if the walk never visits the image.
  float seen = -1;
  UI::ForEachGraphic(canvas, [&](const UI::GraphicVisit& v) {
    if (v.graphic == img) seen = v.alpha;
  });
  EXPECT_NEAR(seen, 0.5f, 1e-6f) << "the draw walk applies the same alpha";
}

TEST_F(CanvasTest, DrawingSubmitsVisibleGraphicsInScreenPixelsAndOrder) {
  // The canvas with the higher order is made first, so drawing in order of creation would fail the
  // test.
  Canvas* top = MakeCanvas("top", 1);
  Canvas* bottom = MakeCanvas("bottom", 0);
  auto* scaler = bottom->sceneObject()->Add<CanvasScale>();
  scaler->scaleFactor = 2.0f;
  Image* over = MakeImage("over", top->transform(), 0, 0, 10, 10);
  over->color = Color::red();
  // The factor 2 applies to position and size alike: 5 * 2 = 10 on the left and (5 + 10) * 2 = 30
  // on the right.
  Image* under = MakeImage("under", bottom->transform(), 5, 5, 10, 10);  // 10..30 px after scaling
  under->color = Color::green();
  SceneObject* hidden = MakeRect("hidden", bottom->transform(), 0, 0, 10, 10);
  hidden->Add<FadeGroup>()->alpha = 0.0f;
  MakeImage("ghost", hidden->transform(), 0, 0, 10, 10)->color = Color::blue();
  Text* label = MakeRect("label", bottom->transform(), 0, 100, 200, 40)->Add<Text>();
  label->text = "Hi";

  // The batches read below are those submitted by this frame.
  Runtime::Step(1.0f / 60.0f);
  std::vector<Color> colours;
  float underMin = 1e9f, underMax = -1e9f;
  bool textured = false;
  for (const Batch2D& b : Renderer::batches2D()) {
    if (b.texture) textured = true;
    for (const UIVertex& v : b.vertices) {
      // Repeated colours are merged into runs, so the list shows the drawing order: the green
      // image, the label and the red image give at least three entries.
      if (colours.empty() || !(colours.back() == v.color)) colours.push_back(v.color);
      if (v.color == Color::green()) {
        underMin = std::min(underMin, v.position.x);
        underMax = std::max(underMax, v.position.x);
      }
    }
  }
  ASSERT_GE(colours.size(), 3u);
  EXPECT_EQ(colours.front(), Color::green()) << "the lower canvas draws first";
  EXPECT_EQ(colours.back(), Color::red());
  for (const Color& c : colours) EXPECT_FALSE(c == Color::blue()) << "a fully faded group draws nothing";
  EXPECT_FLOAT_EQ(underMin, 10.0f);
  EXPECT_FLOAT_EQ(underMax, 30.0f);
  EXPECT_TRUE(textured) << "the label draws from its glyph atlas";
}

TEST_F(CanvasTest, RectsMovedByPositionStayThroughLayout) {
  Canvas* canvas = MakeCanvas();
  SceneObject* panel = MakeRect("panel", canvas->transform(), 100, 100, 400, 300);
  SceneObject* item = MakeRect("item", panel->transform(), 10, 10, 50, 50);
  UI::UpdateCanvases();

  // The panel starts at (100, 100), so the layout has to turn this into an anchored position of
  // (200, 150). Placing the rect from its old (10, 10) instead would undo the move.
  item->transform()->SetPosition({300, 250, 0});  // screen pixels under an unscaled canvas
  UI::UpdateCanvases();
  EXPECT_EQ(item->rectTransform()->anchoredPosition, (Vector2{200, 150}));
  EXPECT_EQ(UI::ScreenRect(*item->rectTransform()).position(), (Vector2{300, 250}));

  // The tween sets the world position frame by frame, with layout running in between; 0.3 s is
  // enough for its 0.2 s to finish.
  MoveTo(item->transform(), {150, 120, 0}, 0.2f);
  Runtime::RunFor(0.3f, 1.0f / 60.0f);
  EXPECT_EQ(UI::ScreenRect(*item->rectTransform()).position(), (Vector2{150, 120}));

  // Reparenting with the world position kept rewrites the anchored position for the new parent.
  SceneObject* other = MakeRect("other", canvas->transform(), 600, 400, 100, 100);
  UI::UpdateCanvases();  // a rect created this frame has its place from the next pass
  // The rect stays at (150, 120) on screen while its new parent lies at (600, 400), so the
  // anchored position becomes (150 - 600, 120 - 400).
  item->transform()->SetParent(other->transform(), true);
  UI::UpdateCanvases();
  EXPECT_EQ(UI::ScreenRect(*item->rectTransform()).position(), (Vector2{150, 120}));
  EXPECT_EQ(item->rectTransform()->anchoredPosition, (Vector2{-450, -280}));

  // The anchored position still drives it when code sets that instead.
  item->rectTransform()->anchoredPosition = {5, 5};
  UI::UpdateCanvases();
  // The offset counts from the new parent: 600 + 5 and 400 + 5.
  EXPECT_EQ(UI::ScreenRect(*item->rectTransform()).position(), (Vector2{605, 405}));
}

TEST_F(CanvasTest, SafeAreaAndScreenSizeComeFromTheScreen) {
  Screen::SetResolution(1080, 2340);
  // Leaves 90 pixels free at the bottom and 2340 - 90 - 2160 = 90 at the top.
  Screen::SetSafeArea({0, 90, 1080, 2160});
  EXPECT_EQ(UI::screenSize(), (Vector2{1080, 2340}));
  EXPECT_EQ(UI::safeArea(), (Rect{0, 90, 1080, 2160}));
}

}  // namespace

namespace {

TEST_F(CanvasTest, ALandscapeScreenCanHaveAReferenceOfItsOwn) {
  struct Case {
    Vector2 screen;
    // A zero size means that no landscape reference is set.
    Vector2 landscapeReference;
    float factor;
  } cases[] = {
      {{720, 1280}, {2960, 1440}, 1280.0f / 2960.0f},   // portrait: the portrait reference
      {{1280, 720}, {2960, 1440}, 1280.0f / 2960.0f},   // landscape: its own, width-bound
      {{2000, 720}, {2960, 1440}, 0.5f},                // a very wide screen: height-bound
      {{1280, 720}, {0, 0}, 720.0f / 2960.0f},          // none: the portrait one serves both
      {{1000, 1000}, {2960, 1440}, 1000.0f / 2960.0f},  // square counts as portrait
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    auto* scaler = MakeCanvas()->sceneObject()->Add<CanvasScale>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1440, 2960};
    scaler->landscapeReferenceResolution = c.landscapeReference;
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen), c.factor, 1e-5f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(CanvasTest, PlacementsFollowTheScreensShapeAndLeaveMovesAloneOtherwise) {
  Canvas* canvas = MakeCanvas();
  SceneObject* go = uitest::UiTest::MakeRect("card", canvas->transform(), 100, 200, 300, 400);
  auto* placement = go->Add<OrientedPlacement>();
  // Records the rect as it stands, 300 x 400 at (100, 200), as the placement for upright screens.
  placement->portrait = RectPlacement::Of(*go->rectTransform());
  placement->landscape = {{1, 0}, {1, 0}, {1, 0}, {-50, 60}, {200, 100}, {1, 1}};
  // The screen is already wider than tall, so this puts the landscape placement on at once,
  // without waiting for a change of shape.
  placement->Apply(OrientedPlacement::ScreenIsLandscape());
  auto rectOnScreen = [&] {
    UI::UpdateCanvases();
    return UI::ScreenRect(*go->rectTransform());
  };
  // 1000 x 800 is landscape: anchored to the bottom-right corner.
  Rect r = rectOnScreen();
  // The pivot is the rect's bottom-right corner and sits 50 to the left of the screen's, so the
  // right edge is 1000 - 50 = 950.
  EXPECT_NEAR(r.xMax(), 950.0f, 1e-3f);
  EXPECT_NEAR(r.yMin(), 60.0f, 1e-3f);
  EXPECT_NEAR(r.width, 200.0f, 1e-3f);

  // A script moving the rect between changes of shape keeps its move.
  go->rectTransform()->anchoredPosition = {-80, 60};
  // Layout ran again with the shape unchanged, so the moved edge stays at 1000 - 80 = 920.
  EXPECT_NEAR(rectOnScreen().xMax(), 920.0f, 1e-3f);

  struct Step {
    int w, h;
    Rect expected;
  } steps[] = {
      {600, 900, Rect{100, 200, 300, 400}},  // turned to portrait: the portrait placement
      {600, 800, Rect{100, 200, 300, 400}},  // still portrait
      {1200, 600, Rect{950, 60, 200, 100}},  // landscape again: the landscape placement, not the move
  };
  for (const Step& s : steps) {
    // Setting the resolution doesn't move the rect by itself; the layout pass inside rectOnScreen
    // notices the new shape. At 1200 x 600 the left edge is 1200 - 50 - 200 = 950, so the earlier
    // move to -80 is gone.
    Screen::SetResolution(s.w, s.h);
    r = rectOnScreen();
    EXPECT_NEAR(r.x, s.expected.x, 1e-3f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.y, s.expected.y, 1e-3f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.width, s.expected.width, 1e-3f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.height, s.expected.height, 1e-3f) << s.w << "x" << s.h;
  }
  Object::DestroyNow(go);
  // Turns the screen from landscape to portrait, the kind of change that would make a living
  // placement write to its rect.
  Screen::SetResolution(700, 900);
  UI::UpdateCanvases();  // a destroyed placement is no longer followed
}

}  // namespace
