/*
 * Drags and flings a horizontal scroll view and follows the x position of its content. The
 * viewport is 400 wide and the content 4000, so x runs from 0 at the left end to -3600 at the
 * right end. Pointer calls supply the movement and Runtime::Step advances it by a fixed 1/60 s, so
 * a drag needs a step after each move for its speed to be measured. Counters for begun and ended
 * drags tell a drag from a tap.
 */
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Scrolling : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Canvas* canvas = MakeCanvas();
    Image* view = MakeImage("viewport", canvas->transform(), 100, 100, 400, 200);
    view->sceneObject()->Add<ClipRect>();
    scroll = view->sceneObject()->Add<ScrollView>();
    scroll->vertical = false;
    content = MakeRect("content", view->transform(), 0, 0, 4000, 200)->rectTransform();
    scroll->content = content;
    scroll->onBeginDrag.AddListener([this] { ++begins; });
    scroll->onEndDrag.AddListener([this] { ++ends; });
    Runtime::Step(kDt);  // start the scripts
  }

  // Drags by dx in `frames` equal steps, one frame each, optionally releasing at the end.
  void Drag(float dx, int frames, bool release = true) {
    // The middle of the viewport. With release set to false the caller must send PointerUp itself,
    // at 300 + dx, where this drag leaves the pointer.
    Vector2 p{300, 200};
    PointerRouter::PointerDown(p);
    Runtime::Step(kDt);
    for (int i = 0; i < frames; ++i) {
      p.x += dx / static_cast<float>(frames);
      PointerRouter::PointerMove(p);
      Runtime::Step(kDt);
    }
    if (release) PointerRouter::PointerUp(p);
  }

  static constexpr float kDt = 1.0f / 60.0f;
  ScrollView* scroll = nullptr;
  RectTransform* content = nullptr;
  int begins = 0, ends = 0;
};

TEST_F(Scrolling, AFlingGlidesOnAndDeceleratesToRest) {
  // 40 px to the left per frame is 2400 px a second, far beyond the 500 asked for below.
  Drag(-240, 6, false);
  EXPECT_TRUE(scroll->dragging());
  EXPECT_LT(scroll->velocity().x, -500.0f) << "velocity is reported while the finger moves";
  const float released = content->anchoredPosition.x;
  PointerRouter::PointerUp({60, 200});
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);

  float lastSpeed = std::fabs(scroll->velocity().x);
  float lastX = content->anchoredPosition.x;
  int frames = 0;
  // The cap of 600 frames, ten seconds, ends the loop if the speed never reaches exactly 0.
  while (scroll->velocity().x != 0.0f && frames < 600) {
    Runtime::Step(kDt);
    ++frames;
    const float speed = std::fabs(scroll->velocity().x);
    // Speed may only fall and x may only go on to the left; the slack of 0.001 is for rounding.
    ASSERT_LE(speed, lastSpeed + 1e-3f) << "frame " << frames;
    ASSERT_LE(content->anchoredPosition.x, lastX + 1e-3f) << "it keeps going the same way";
    lastSpeed = speed;
    lastX = content->anchoredPosition.x;
  }
  EXPECT_EQ(scroll->velocity().x, 0.0f) << "comes to rest";
  EXPECT_LT(frames, 600);
  EXPECT_LT(content->anchoredPosition.x, released - 100.0f) << "inertia carried it past the release point";
  const float rest = content->anchoredPosition.x;
  Runtime::RunFor(0.5f, kDt);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, rest);
}

TEST_F(Scrolling, DecelerationRateSetsHowFarAFlingGoes) {
  float travelled[2];
  const float rates[2] = {0.05f, 0.5f};
  for (int k = 0; k < 2; ++k) {
    // Far enough from both ends that no edge cuts the glide short: the longer one travels about
    // 1443 and stops near -2443, still short of -3600.
    content->anchoredPosition = {-1000, 0};
    scroll->decelerationRate = rates[k];
    scroll->SetVelocity({-1000, 0});
    // Long enough for the slower case: at a rate of 0.5, twelve halvings bring 1000 down to about
    // 0.24, so reaching exactly 0 means that small speeds are cut off.
    Runtime::RunFor(12.0f, kDt);
    EXPECT_EQ(scroll->velocity().x, 0.0f);
    travelled[k] = -1000 - content->anchoredPosition.x;
    // Closed form of the glide, v0 / ln(1 / rate), within the error of 60 Hz steps.
    const float expected = 1000.0f / std::log(1.0f / rates[k]);
    EXPECT_NEAR(travelled[k], expected, expected * 0.03f) << rates[k];
  }
  EXPECT_GT(travelled[1], travelled[0]);
}

TEST_F(Scrolling, MovementTypesAtTheEdge) {
  struct Case {
    MovementType type;
    bool overshootsWhileDragging;
    float restX;
  } cases[] = {
      {MovementType::Elastic, true, 0.0f},
      {MovementType::Clamped, false, 0.0f},
      {MovementType::Unrestricted, true, 120.0f},  // the first 30 px reach the drag threshold
  };
  for (const Case& c : cases) {
    content->anchoredPosition = {0, 0};
    // The cases share one view, so leftover speed and position from the last case must be cleared
    // first.
    scroll->StopMovement();
    scroll->movementType = c.type;
    // With inertia off, where the content comes to rest depends on the movement type alone.
    scroll->inertia = false;
    Drag(150, 5, false);
    const float during = content->anchoredPosition.x;
    if (c.overshootsWhileDragging) {
      EXPECT_GT(during, 0.0f) << static_cast<int>(c.type);
    } else {
      EXPECT_FLOAT_EQ(during, 0.0f);
    }
    if (c.type == MovementType::Elastic) {
      EXPECT_LT(during, 60.0f) << "the rubber band gives less than the finger";
    }
    // The pointer is at 300 + 150 = 450 after the drag. The two seconds that follow give the
    // elastic case time to spring back to 0.
    PointerRouter::PointerUp({450, 200});
    Runtime::RunFor(2.0f, kDt);
    EXPECT_NEAR(content->anchoredPosition.x, c.restX, 0.5f) << static_cast<int>(c.type);
  }
}

TEST_F(Scrolling, WithoutInertiaItStopsWhereReleased) {
  scroll->inertia = false;
  Drag(-200, 5);
  const float x = content->anchoredPosition.x;
  Runtime::RunFor(0.5f, kDt);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, x);
  EXPECT_EQ(scroll->velocity().x, 0.0f);
}

// Four pixels stay below the drag threshold, and the content must not move even by those four.
TEST_F(Scrolling, ShortPressesAreNoDrag) {
  Drag(-4, 2);
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(ends, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.0f);
}

TEST_F(Scrolling, ButtonsInsideTheContentClickOnTapsAndScrollOnDrags) {
  // On screen the item covers 250..350 x 150..250, so both the tap and the start of the drag at
  // (300, 200) land on it.
  Button* item = MakeImage("item", content->transform(), 150, 50, 100, 100)->sceneObject()->Add<Button>();
  int clicks = 0;
  item->onClick.AddListener([&] { ++clicks; });
  PointerRouter::Click({300, 200});
  EXPECT_EQ(clicks, 1);
  Drag(-120, 4);
  EXPECT_EQ(clicks, 1) << "a drag that starts on an item scrolls instead of clicking";
  EXPECT_EQ(begins, 1);
  // The drag is 120 px; the loose bound leaves room for the part spent on reaching the threshold.
  EXPECT_LT(content->anchoredPosition.x, -50.0f);
}

TEST_F(Scrolling, NormalizedPositionSpansTheScrollableRange) {
  scroll->SetHorizontalNormalizedPosition(1.0f);
  // The full range is the viewport's width less the content's: 400 - 4000 = -3600.
  EXPECT_NEAR(content->anchoredPosition.x, -3600.0f, 1e-2f);
  scroll->SetHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
}

}  // namespace
