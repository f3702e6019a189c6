/*
 * Checks where row and column groups put their children, measured as screen rects with y growing
 * upwards. Every test starts from a 1000 x 200 row with three children of different sizes and
 * changes some settings. It then runs the layout, either through UpdateCanvases or through an
 * immediate rebuild, before it reads any rect.
 */
#include "engine/ui/layout.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Layout : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    row = MakeRect("row", canvas->transform(), 0, 0, 1000, 200);
    group = row->Add<RowLayout>();
    // The order is left, right, top, bottom, as the expected positions below show.
    group->padding = {20, 10, 15, 5};
    group->spacing = 12;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    const Vector2 sizes[] = {{100, 50}, {150, 60}, {80, 40}};
    for (const Vector2& s : sizes) {
      // Children start anywhere with centred anchors; the group owns their placement.
      SceneObject* c = SceneObject::CreateUI("child", row->transform());
      c->rectTransform()->sizeDelta = s;
      c->rectTransform()->anchoredPosition = {333, -77};
      kids.push_back(c->rectTransform());
    }
  }
  Rect ScreenRectOf(int i) { return UI::ScreenRect(*kids[static_cast<size_t>(i)]); }

  Canvas* canvas = nullptr;
  SceneObject* row = nullptr;
  RowLayout* group = nullptr;
  // In creation order, which is also the order of the slots in the group.
  std::vector<RectTransform*> kids;
};

TEST_F(Layout, HorizontalGroupPlacesChildrenWithSpacingPaddingAndAlignment) {
  // Row: 1000 x 200, content 100 + 150 + 80 + 2 x 12 = 354 wide; inner area 970 x 180.
  struct Case {
    TextAnchor align;
    float firstLeft;  // x of the first child's left edge
    // Worked for MiddleCenter: the first child is 50 high in an inner height of 180, so 65 is left
    // above it and its top is at 200 - 15 - 65 = 120. LowerRight puts the bottoms at the padding
    // of 5, so the tops are 5 plus each height.
    float tops[3];    // y of each child's top edge
  } cases[] = {
      {TextAnchor::UpperLeft, 20, {185, 185, 185}},
      {TextAnchor::MiddleCenter, 20 + (970 - 354) * 0.5f, {200 - (15 + 65), 200 - (15 + 60), 200 - (15 + 70)}},
      {TextAnchor::LowerRight, 20 + (970 - 354), {55, 65, 45}},
  };
  for (const Case& c : cases) {
    group->childAlignment = c.align;
    UI::UpdateCanvases();
    // Each left edge is the previous one plus that child's width and the spacing: 100 + 12 = 112,
    // then 112 + 150 + 12 = 274.
    const float lefts[3] = {c.firstLeft, c.firstLeft + 112, c.firstLeft + 274};
    const float widths[3] = {100, 150, 80};
    for (int i = 0; i < 3; ++i) {
      const Rect r = ScreenRectOf(i);
      EXPECT_NEAR(r.xMin(), lefts[i], 1e-3f) << "child " << i << " align " << static_cast<int>(c.align);
      EXPECT_NEAR(r.width, widths[i], 1e-3f);
      EXPECT_NEAR(r.yMax(), c.tops[i], 1e-3f) << "child " << i << " align " << static_cast<int>(c.align);
    }
  }
}

TEST_F(Layout, ControlledSizesShareTheSpareRoomByFlexibility) {
  // With control on, widths come from LayoutSize and no longer from sizeDelta, so the second child
  // shrinks from 150 to 100.
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandHeight = true;
  for (RectTransform* k : kids) {
    auto* e = k->sceneObject()->Add<LayoutSize>();
    e->preferredWidth = 100;
    e->preferredHeight = 30;
  }
  kids[2]->sceneObject()->Get<LayoutSize>()->flexibleWidth = 1;
  UI::UpdateCanvases();
  // Only the flexible child grows: 970 - (300 + 24) = 646 extra.
  EXPECT_NEAR(ScreenRectOf(0).width, 100, 1e-3f);
  EXPECT_NEAR(ScreenRectOf(2).width, 746, 1e-3f);
  EXPECT_NEAR(ScreenRectOf(2).xMax(), 990, 1e-3f);
  EXPECT_NEAR(ScreenRectOf(1).height, 180, 1e-3f) << "force-expanded height fills the padded row";
}

// The third child moves up to the left padding itself. A slot of no width that still took its
// spacing would push it to 32 or further.
TEST_F(Layout, InactiveAndIgnoredChildrenTakeNoSlot) {
  kids[0]->sceneObject()->SetShown(false);
  kids[1]->sceneObject()->Add<LayoutSize>()->ignoreLayout = true;
  UI::UpdateCanvases();
  EXPECT_NEAR(ScreenRectOf(2).xMin(), 20, 1e-3f);
}

TEST_F(Layout, FitToContentWrapsTheGroupAndRebuildIsImmediate) {
  RectTransform* rt = row->rectTransform();
  auto* fitter = row->Add<FitToContent>();
  fitter->horizontalFit = FitMode::PreferredSize;
  fitter->verticalFit = FitMode::PreferredSize;
  LayoutPass::ForceRebuildLayoutImmediate(rt);
  EXPECT_NEAR(rt->rect().width, 20 + 354 + 10, 1e-3f);
  // The height follows the tallest child, 60, not the sum.
  EXPECT_NEAR(rt->rect().height, 15 + 60 + 5, 1e-3f);
  // Positions are readable straight after the rebuild, without a frame.
  EXPECT_NEAR(ScreenRectOf(1).xMin(), 132, 1e-3f);

  SceneObject* extra = SceneObject::CreateUI("late", row->transform());
  extra->rectTransform()->sizeDelta = {40, 10};
  LayoutPass::ForceRebuildLayoutImmediate(rt);
  // The late child adds its own width and one more gap.
  EXPECT_NEAR(rt->rect().width, 20 + 354 + 12 + 40 + 10, 1e-3f);
}

TEST_F(Layout, VerticalGroupStacksFromTheTop) {
  // The row's group has to go before the column takes over the same children, and the group
  // pointer must not be used after this.
  Object::DestroyNow(group);
  auto* col = row->Add<ColumnLayout>();
  col->spacing = 5;
  col->childForceExpandHeight = false;
  col->childForceExpandWidth = false;
  UI::UpdateCanvases();
  // The new column has no padding, so the first child touches the row's top at 200 instead of 185.
  EXPECT_NEAR(ScreenRectOf(0).yMax(), 200, 1e-3f);
  EXPECT_NEAR(ScreenRectOf(1).yMax(), 200 - 50 - 5, 1e-3f);
  EXPECT_NEAR(ScreenRectOf(2).yMax(), 200 - 50 - 5 - 60 - 5, 1e-3f);
}

}  // namespace
