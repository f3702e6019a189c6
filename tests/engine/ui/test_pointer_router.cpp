/*
 * Sends clicks, presses, moves and scripted touches to PointerRouter and checks which listeners
 * hear them. Each test starts with one button covering 100..300 x 100..180, whose listener adds to
 * a counter, and then covers, disables, clips, scales or destroys what the pointer meets. Direct
 * calls to the router take effect before they return, so counts and states are read on the next
 * line. Touches from the input backend arrive only while the runtime steps through frames.
 */
#include <vector>

#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class EventRouting : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    button = MakeImage("button", canvas->transform(), 100, 100, 200, 80)->sceneObject()->Add<Button>();
    // The listener writes to the fixture through this, so tests can set the count back to 0
    // between cases.
    button->onClick.AddListener([this] { ++clicks; });
  }
  Canvas* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  // A point well within the button, 50 right and 30 up from its lower left corner.
  const Vector2 inside{150, 130};
};

TEST_F(EventRouting, AClickOnAButtonFiresItsListenerOnce) {
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1);
  PointerRouter::Click({50, 50});  // beside it
  EXPECT_EQ(clicks, 1);
}

// The overlay is created after the button and covers the whole canvas, so it meets the pointer
// first. Each case changes one of the three conditions for blocking, and any one of them being
// false lets the click reach the button.
TEST_F(EventRouting, WhatLiesOnTopDecides) {
  struct Case {
    const char* name;
    bool blocksRaycasts;
    bool overlayRaycastTarget;
    bool overlayActive;
    int expectedClicks;
  } cases[] = {
      {"a blocking group on top swallows the click", true, true, true, 0},
      {"a group that does not block lets it through", false, true, true, 1},
      {"a graphic that is no raycast target lets it through", true, false, true, 1},
      {"an inactive overlay lets it through", true, true, false, 1},
  };
  for (const Case& c : cases) {
    SceneObject* overlay = MakeRect("overlay", canvas->transform(), 0, 0, 1000, 800);
    auto* group = overlay->Add<FadeGroup>();
    group->blocksRaycasts = c.blocksRaycasts;
    // The overlay's image is transparent: invisible panels still catch the pointer.
    Image* shade = MakeImage("shade", overlay->transform(), 0, 0, 1000, 800);
    shade->color = Color::clear();
    shade->raycastTarget = c.overlayRaycastTarget;
    overlay->SetShown(c.overlayActive);
    clicks = 0;
    PointerRouter::Click(inside);
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
    // Removed at once, not at the end of a frame, so that this overlay cannot swallow the click of
    // the next case.
    Object::DestroyNow(overlay);
  }
}

// A control popping in from zero scale covers nothing until it has grown: while collapsed on
// either axis it takes no pointer, wherever the pointer is.
TEST_F(EventRouting, AControlCollapsedToZeroScaleTakesNoPointer) {
  int popClicks = 0;
  Image* pop = MakeImage("pop", canvas->transform(), 600, 400, 200, 80);
  pop->sceneObject()->Add<Button>()->onClick.AddListener([&] { ++popClicks; });
  const Vector2 onPop{700, 440};
  const Vector3 scales[] = {Vector3::zero(), {0, 1, 1}, {1, 0, 1}};
  // Each scale gets three clicks: one on the first button, one on the middle of the full-size
  // control, and one at a point that shares only its x range. The first must still arrive, which
  // gives three clicks for three scales and shows that a collapsed control does not block others.
  for (const Vector3& s : scales) {
    pop->transform()->SetLocalScale(s);
    PointerRouter::Click(inside);
    PointerRouter::Click(onPop);
    PointerRouter::Click({700, 130});
  }
  EXPECT_EQ(popClicks, 0);
  EXPECT_EQ(clicks, 3);
  pop->transform()->SetLocalScale({0.5f, 0.5f, 1});
  PointerRouter::Click(onPop);
  EXPECT_EQ(popClicks, 1);
}

// Two switches can disable a button: its own flag, and a group on any object above it. Here the
// group sits on the canvas while the button's own flag is already back on, so the second half
// tests the group alone. Both take effect on the next click without a frame in between.
TEST_F(EventRouting, NonInteractableButtonsIgnoreClicks) {
  button->SetInteractable(false);
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);

  button->SetInteractable(true);
  auto* group = canvas->sceneObject()->Add<FadeGroup>();
  group->interactable = false;
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 0) << "a non-interactable group above disables the button";
  group->interactable = true;
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, LaterSiblingsAndHigherCanvasesAreOnTop) {
  // Covers 120..220 x 110..160, so it overlaps the first button at the clicked point.
  Button* second = MakeImage("second", canvas->transform(), 120, 110, 100, 50)->sceneObject()->Add<Button>();
  int secondClicks = 0;
  second->onClick.AddListener([&] { ++secondClicks; });
  PointerRouter::Click(inside);
  EXPECT_EQ(secondClicks, 1);
  EXPECT_EQ(clicks, 0);

  second->transform()->SetAsFirstSibling();
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1) << "moved below the first button";

  Canvas* popup = MakeCanvas("popup", 5);
  // The veil has no button and no listener; its image alone is enough to stop the click.
  MakeImage("veil", popup->transform(), 0, 0, 1000, 800);
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1) << "a canvas with a higher sorting order covers everything";
  // Changing the order of an existing canvas counts from the very next click.
  popup->sortingOrder = -1;
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 2);
}

// A press becomes a click only if the release still finds the same button. Released at (900, 700)
// it fires nothing, yet the button must leave its pressed state.
TEST_F(EventRouting, ReleasingElsewhereOrDraggingCancelsTheClick) {
  PointerRouter::PointerDown(inside);
  PointerRouter::PointerUp({900, 700});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);

  PointerRouter::PointerDown(inside);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  PointerRouter::PointerMove(inside + Vector2{3, 0});  // below the drag threshold
  PointerRouter::PointerUp(inside + Vector2{3, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, ClicksReachTheHandlerOnAParentOfTheHitGraphic) {
  Image* icon = MakeImage("icon", button->transform(), 10, 10, 40, 40);
  (void)icon;
  // The point hits the icon at 110..150 in both axes. The icon handles no clicks itself, so the
  // router has to look up through its parents to the button.
  PointerRouter::Click({120, 120});
  EXPECT_EQ(clicks, 1);
}

// The tint is read straight after each call with no frame stepped, so the colour must change
// within the event. It is kept apart from the image's own color field.
TEST_F(EventRouting, PressTintsTheTargetAndEnterExitFollowThePointer) {
  auto* img = button->sceneObject()->Get<Image>();
  PointerRouter::PointerDown(inside);
  EXPECT_TRUE(button->isPointerInside());
  EXPECT_EQ(img->tint(), button->colors.pressedColor);
  PointerRouter::PointerMove({900, 700});
  EXPECT_FALSE(button->isPointerInside());
  PointerRouter::PointerUp({900, 700});
  EXPECT_EQ(img->tint(), button->colors.normalColor);
}

TEST_F(EventRouting, AGraphicAddedAfterTheButtonBecomesItsTarget) {
  SceneObject* go = MakeRect("late", canvas->transform(), 600, 100, 100, 100);
  // Added while the object has no graphic, so the button cannot settle on its target at this
  // moment and must still pick up the image that follows.
  Button* b = go->Add<Button>();
  Image* img = go->Add<Image>();
  Runtime::Step(0.02f);
  b->SetInteractable(false);
  EXPECT_EQ(img->tint(), b->colors.disabledColor);
}

TEST_F(EventRouting, AClippingMaskHidesWhatLiesOutsideIt) {
  SceneObject* viewport = MakeRect("viewport", canvas->transform(), 400, 400, 100, 100);
  viewport->Add<ClipRect>();
  // The image reaches from x = 400 to 900, but the viewport shows only 400..500 of it.
  Button* clipped = MakeImage("wide", viewport->transform(), 0, 0, 500, 100)->sceneObject()->Add<Button>();
  int n = 0;
  clipped->onClick.AddListener([&] { ++n; });
  PointerRouter::Click({450, 450});
  PointerRouter::Click({700, 450});  // on the image, but outside the mask
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(PointerRouter::IsPointerOverUI({450, 450}));
  // The hidden part does not count as UI either, so code asking this question may treat the
  // pointer as free there.
  EXPECT_FALSE(PointerRouter::IsPointerOverUI({700, 450}));
}

TEST_F(EventRouting, TouchesFromInputDriveTheSameRouting) {
  auto script = std::make_unique<ScriptedInput>();
  script->Press(inside).Hold(2).Release().Idle(1).Press({900, 700}).Release();
  // The backend now holds the script; the local pointer must not be used after the move.
  Input::SetBackend(std::move(script));
  // Ten frames in which the script plays out. Its second tap lands on empty canvas and adds
  // nothing to the count.
  Runtime::RunFor(0.2f, 0.02f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, AListenerThatDestroysTheButtonIsSafe) {
  // Without this the fixture's listener would count the same click a second time.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] {
    ++clicks;
    // The button goes away in the middle of its own event, so the router has to finish the click
    // without it. The button pointer is not to be used after the first click.
    Object::DestroyNow(button->sceneObject());
  });
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1);
  Runtime::Step(0.02f);
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, ClicksFindButtonsOnScaledCanvases) {
  auto* scaler = canvas->sceneObject()->Add<CanvasScale>();
  scaler->scaleFactor = 2.0f;
  PointerRouter::Click(inside);  // now at 200..600 x 200..360 pixels
  EXPECT_EQ(clicks, 0);
  // Doubling (150, 130) gives (300, 260), which lies within the enlarged button; the undoubled
  // point falls short of its lower left corner at (200, 200).
  PointerRouter::Click(inside * 2.0f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, ALabelAloneCanCarryAButton) {
  SceneObject* go = MakeRect("tap to continue", canvas->transform(), 500, 500, 300, 60);
  // The text takes the place of an image as the graphic that the pointer hits.
  go->Add<Text>()->text = "Tap to continue";
  int n = 0;
  go->Add<Button>()->onClick.AddListener([&] { ++n; });
  PointerRouter::Click({600, 530});
  EXPECT_EQ(n, 1);
}

TEST_F(EventRouting, ListenersCanBeRemoved) {
  int other = 0;
  auto id = button->onClick.AddListener([&] { ++other; });
  PointerRouter::Click(inside);
  // The id returned by AddListener removes that one listener only; the fixture's own goes on
  // counting, hence 2 clicks against 1.
  button->onClick.RemoveListener(id);
  PointerRouter::Click(inside);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(clicks, 2);
  button->onClick.RemoveAllListeners();
  PointerRouter::Click(inside);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
