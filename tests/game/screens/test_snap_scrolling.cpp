// The snap-scrolling carousel: nearest-panel selection, damping, easing and code-driven moves,
// and a strip of cards held inside its ends.
#include "engine/ui/scroll_view.h"
#include "game/screens/snap_scrolling.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Drives one carousel through real engine frames. Build makes the view, its content and the
// panels, Init hands the content and a recording callback to the snap component, and the tests
// then move the content by hand, step the runtime and read X() and reports. Panel i lies at local
// x = 300 i, so the content must stand at -300 i to bring it to the middle: panel 2 means x =
// -600.
class SnapTest : public ScreensTest {
 protected:
  // Panels at local x = 0, 300, 600, ... of a content rect whose pivot is its centre.
  void Build(int panels, float snapSpeed = 10.0f) {
    engine::ConstructionBatch batch;
    engine::SceneObject* view = engine::SceneObject::CreateUI("view", Canvas());
    view->rectTransform()->sizeDelta = {1000, 300};
    scroll = view->Add<engine::ScrollView>();
    scroll->vertical = false;
    scroll->movementType = engine::MovementType::Unrestricted;
    engine::SceneObject* content = engine::SceneObject::CreateUI("content", view->transform());
    content->rectTransform()->sizeDelta = {0, 300};
    for (int i = 0; i < panels; ++i) {
      engine::SceneObject* panel = engine::SceneObject::CreateUI("panel" + std::to_string(i), content->transform());
      panel->rectTransform()->sizeDelta = {200, 200};
      panel->rectTransform()->anchoredPosition = {300.0f * static_cast<float>(i), 0};
      // Fixes the panel relative to the content's pivot, the frame in which the expected rest
      // positions are worked out.
      panel->transform()->SetLocalPosition({300.0f * static_cast<float>(i), 0, 0});
    }
    this->content = content->rectTransform();
    snap = view->Add<SnapScrolling>();
    snap->scrollRect = scroll;
    snap->snapSpeed = snapSpeed;
  }
  // Kept apart from Build so that a test can displace the content, or run frames, before the
  // component is started.
  void Init(int start) {
    snap->Init(
        content, [this](int id) { reports.push_back(id); }, start);
  }
  float X() const { return content->anchoredPosition.x; }

  engine::ScrollView* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  SnapScrolling* snap = nullptr;
  // Holds the callback's indices in order, repeats included. Neither Build nor Init empties it, so
  // a test that checks several scenes has to clear it itself.
  std::vector<int> reports;
};

TEST_F(SnapTest, InitJumpsToTheStartPanelAndReportsItFromTheFirstFrame) {
  Build(4);
  // An off-grid x and a non-zero y show that Init overwrites both coordinates at once, before a
  // frame has run: x becomes -300 * 2 and y becomes 0.
  content->anchoredPosition = {123, 45};
  Init(2);
  EXPECT_FLOAT_EQ(X(), -600.0f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
  engine::Runtime::Step(kDt);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), 2);
}

TEST_F(SnapTest, NothingHappensBeforeInit) {
  Build(3);
  // 50 units from panel 1's rest position at -300, so the slightest pull would change X().
  content->anchoredPosition = {-250, 0};
  Run(0.2f);
  EXPECT_FLOAT_EQ(X(), -250.0f);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SnapTest, SettlesOnTheNearestPanelAndReportsEveryFrame) {
  Build(4);
  Init(0);
  content->anchoredPosition = {-420, 0};  // nearer panel 1 (-300) than panel 2 (-600)
  // Frames are counted from the engine's own counter, so the check does not depend on how Run
  // divides a second into steps.
  const int firstFrame = engine::Time::frameCount;
  Run(1.0f);
  const int frames = engine::Time::frameCount - firstFrame;
  // The easing closes in on the panel gradually, hence a tolerance rather than an exact match.
  EXPECT_NEAR(X(), -300.0f, 0.5f);
  EXPECT_EQ(snap->selectedPanID(), 1);
  EXPECT_EQ(static_cast<int>(reports.size()), frames) << "one report per frame, repeats included";
  EXPECT_EQ(reports.back(), 1);
}

TEST_F(SnapTest, EqualDistanceTiesGoToTheLowerIndex) {
  // Snap speed 0 leaves the content where it is put. At -450 it is 150 from both panel 1 (-300)
  // and panel 2 (-600), so the reported index shows the tie rule alone.
  Build(3, 0.0f);
  Init(0);
  content->anchoredPosition = {-450, 0};
  engine::Runtime::Step(kDt);
  EXPECT_EQ(reports.back(), 1);
}

TEST_F(SnapTest, SnapSpeedControlsThePull) {
  // The third case asks for 100 * 0.02 = 2 times the distance. Uncapped, that would carry the
  // content from -400 to -200; landing on -300 shows that one frame's pull stops at the panel.
  struct Case {
    float snapSpeed;
    float expectedAfterOneFrame;
  };
  // 0: no pull at all; 50 * 0.02 = 1: straight onto the panel.
  for (const Case& c : {Case{0.0f, -400.0f}, Case{50.0f, -300.0f}, Case{100.0f, -300.0f}}) {
    // Each case gets a new scene; Build then replaces the fixture's pointers, which belonged to
    // the old one.
    engine::Runtime::Reset();
    Build(3, c.snapSpeed);
    Init(0);
    content->anchoredPosition = {-400, 0};
    engine::Runtime::Step(kDt);
    EXPECT_FLOAT_EQ(X(), c.expectedAfterOneFrame) << "snapSpeed " << c.snapSpeed;
  }
}

TEST_F(SnapTest, OnePanelAlwaysDampsAndReturns) {
  Build(1);
  Init(0);
  content->anchoredPosition = {-200, 0};
  // Switched on by hand so that finding it off afterwards proves the component did it.
  scroll->inertia = true;
  Run(1.0f);
  EXPECT_FALSE(scroll->inertia);
  EXPECT_NEAR(X(), 0.0f, 0.5f);
  for (int r : reports) EXPECT_EQ(r, 0);
}

// The two limits treat 400 differently: damping needs a speed below 400, while easing still
// happens at exactly 400. That is why the middle case keeps its inertia and is eased as well, and
// why 401 gets neither.
TEST_F(SnapTest, VelocityThresholdForDampingAndEasing) {
  struct Case {
    float velocity;
    bool inertiaAfter;
    bool eased;
  };
  // Inside the row (not past either end): only speed decides.
  for (const Case& c : {Case{399.0f, false, true}, Case{400.0f, true, true}, Case{401.0f, true, false}}) {
    SCOPED_TRACE(c.velocity);
    engine::Runtime::Reset();
    Build(3, 100.0f);
    Init(0);
    // The position is between the row's ends at 0 and -600, and 20 units from panel 1. Without
    // easing, a speed of 401 can carry the content at most 401 * 0.02 = 8.02 units, to about
    // -311.98, which stays below the -310 limit checked further down.
    content->anchoredPosition = {-320, 0};
    scroll->inertia = true;
    scroll->SetVelocity({c.velocity, 0});
    engine::Runtime::Step(kDt);
    EXPECT_EQ(scroll->inertia, c.inertiaAfter);
    // The scroll view's own glide moves the content by at most velocity * dt after the pull.
    if (c.eased)
      EXPECT_NEAR(X(), -300.0f, c.velocity * kDt + 0.01f);
    else
      EXPECT_LT(X(), -310.0f) << "a pull with this snap speed would have landed on -300";
  }
}

TEST_F(SnapTest, DraggingSelectsWithoutEasingAndRestoresInertia) {
  Build(3, 100.0f);
  Init(0);
  // Starts from inertia off, so the check after Scrolling(true) sees a real change.
  scroll->inertia = false;
  snap->Scrolling(true);
  EXPECT_TRUE(snap->isScrolling);
  EXPECT_TRUE(scroll->inertia);
  // 80 units from panel 2 and 220 from panel 1. While the drag lasts, the index is still reported
  // but the content stays under the finger, even though this snap speed would land it on -600 in
  // one frame.
  content->anchoredPosition = {-520, 0};
  engine::Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(X(), -520.0f);
  EXPECT_EQ(reports.back(), 2);
  // Ending the drag lets the easing in again, and at this speed the next frame completes it.
  snap->Scrolling(false);
  engine::Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(X(), -600.0f);
}

TEST_F(SnapTest, PastTheEndsInertiaIsSwitchedOff) {
  Build(3, 0.0f);
  Init(0);
  for (float x : {10.0f, -700.0f}) {
    scroll->inertia = true;
    // 900 is well above the 400 limit for damping, so speed alone would leave inertia on. The row
    // runs from 0 down to -600, and being outside it at 10 or -700 is what turns inertia off.
    scroll->SetVelocity({900, 0});
    content->anchoredPosition = {x, 0};
    // Called directly instead of stepping the engine, so the scroll view cannot glide the content
    // away from the tested x first.
    snap->OnFrame();
    EXPECT_FALSE(scroll->inertia) << "at x = " << x;
  }
}

TEST_F(SnapTest, MoveToPanIsSilentUntilItEnds) {
  Build(4);
  Init(0);
  engine::Runtime::Step(kDt);
  // Drops the report of the frame before the move; whatever appears from here on comes from the
  // move itself.
  reports.clear();
  snap->MoveToPan(3);
  EXPECT_TRUE(snap->_isManualSelect);
  // The two waits bracket the end of the move: still under way after 0.45 s, finished and exactly
  // on -900 after 0.55 s. Reports are checked again one frame later.
  Run(0.45f);
  EXPECT_TRUE(reports.empty());
  EXPECT_LT(X(), 0.0f);
  EXPECT_GT(X(), -900.0f);
  Run(0.1f);
  EXPECT_FALSE(snap->_isManualSelect);
  EXPECT_FLOAT_EQ(X(), -900.0f);
  engine::Runtime::Step(kDt);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 3);
}

// A strip of cards as a row lays them out: the content's pivot at its left edge, anchored at the
// middle of a 1000-unit view; cards 200 wide, 50 apart and 50 from either end, so card i spans
// 50 + 250 i .. 250 + 250 i of the content.
class StripTest : public SnapTest {
 protected:
  static constexpr float kMargin = 50.0f, kCard = 200.0f, kPitch = 250.0f, kView = 1000.0f;
  // Centring card i needs content x = -(150 + 250 i), held between -500, where the strip's left
  // edge meets the view's, and 500 minus the strip's width. Eight cards make 50 + 8 * 250 = 2050
  // units, so the right limit is -1550.
  void BuildStrip(int panels) {
    engine::ConstructionBatch batch;
    engine::SceneObject* view = engine::SceneObject::CreateUI("view", Canvas());
    view->rectTransform()->sizeDelta = {kView, 300};
    scroll = view->Add<engine::ScrollView>();
    scroll->vertical = false;
    scroll->movementType = engine::MovementType::Unrestricted;
    engine::SceneObject* strip = engine::SceneObject::CreateUI("content", view->transform());
    content = strip->rectTransform();
    content->pivot = {0, 0.5f};
    content->sizeDelta = {kMargin + kPitch * static_cast<float>(panels), 300};
    for (int i = 0; i < panels; ++i) {
      engine::SceneObject* card = engine::SceneObject::CreateUI("card" + std::to_string(i), strip->transform());
      card->rectTransform()->sizeDelta = {kCard, kCard};
      // The centre of the card: margin, half a card, then i pitches. Card 0 is centred at 150 and
      // card 1 at 400.
      card->transform()->SetLocalPosition({kMargin + kCard * 0.5f + kPitch * static_cast<float>(i), 0, 0});
    }
    snap = view->Add<SnapScrolling>();
    snap->scrollRect = scroll;
    snap->snapSpeed = 10.0f;
    snap->keepEdgesInView = true;
  }
  // Edges in the view's space (its centre is 0), for the content where it stands now.
  float CardLeft(int i) const { return X() + kMargin + kPitch * static_cast<float>(i); }
  // With eight cards at rest on the right, -1550 + 2050 = 500, the view's right edge.
  float StripRight() const { return X() + content->sizeDelta.x; }
};

TEST_F(StripTest, RestsInsideTheStripEnds) {
  struct Case {
    int panels, start;
    float x;  // where the content rests
    const char* what;
  };
  // Card 2 of eight centres at -(150 + 500) = -650, inside the limits. Card 1 would want -400 and
  // is held at -500; card 7 would want -1900 and is held at -1550. Three cards are 800 wide, less
  // than the view, so the left limit wins.
  const Case cases[] = {
      {8, 0, -500.0f, "the first card at the left, not centred after half a view of nothing"},
      {8, 1, -500.0f, "the second card is in view without moving the strip"},
      {8, 2, -650.0f, "a card in the middle of the strip is centred"},
      {8, 5, -1400.0f, "a card in the middle of the strip is centred"},
      {8, 7, -1550.0f, "the last card at the right, no empty space after it"},
      {3, 2, -500.0f, "a strip shorter than the view stays at its left"},
      {1, 0, -500.0f, "one card stays at the left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panels << " cards, card " << c.start << ": " << c.what);
    engine::Runtime::Reset();
    reports.clear();
    BuildStrip(c.panels);
    Init(c.start);
    EXPECT_FLOAT_EQ(X(), c.x);
    EXPECT_GE(CardLeft(c.start), -kView * 0.5f) << "the chosen card is whole in view";
    EXPECT_LE(CardLeft(c.start) + kCard, kView * 0.5f) << "the chosen card is whole in view";
    EXPECT_LE(X(), -kView * 0.5f) << "nothing empty before the strip";
    // A short strip cannot reach the right edge: three cards at -500 end at 300, so this check
    // applies from the view's width upwards.
    if (content->sizeDelta.x >= kView) {
      EXPECT_GE(StripRight(), kView * 0.5f) << "nothing empty after the strip";
    }
    Run(1.0f);
    EXPECT_FLOAT_EQ(X(), c.x) << "at rest it stays";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.start) << "cards held at one rest position keep the chosen one";
  }
}

TEST_F(StripTest, MovesAndDragsEndInsideTheStrip) {
  BuildStrip(8);
  Init(0);
  snap->MoveToPan(7);
  // Longer than the move, which the test above finds finished by 0.55 s; the further 0.2 s gives
  // the reports time to resume.
  Run(0.6f);
  EXPECT_FLOAT_EQ(X(), -1550.0f);
  Run(0.2f);
  EXPECT_EQ(reports.back(), 7);

  // Distances are measured to the held rest positions, not the centred ones. -1000 is 100 from
  // card 3 (-900) and 150 from card 4 (-1150). Released at -1900, cards 6 and 7 both rest at
  // -1550, and the tie goes to the lower index, 6; likewise cards 0 and 1 share -500 and give 0.
  struct Case {
    float releasedAt;  // content x when the finger lets go
    int settlesOn;
    float x;
  };
  // Past the left end the strip comes back to its start; in the middle the nearest card centres.
  for (const Case& c : {Case{-150.0f, 0, -500.0f}, Case{-1000.0f, 3, -900.0f}, Case{-1900.0f, 6, -1550.0f}}) {
    SCOPED_TRACE(c.releasedAt);
    snap->Scrolling(true);
    content->anchoredPosition = {c.releasedAt, 0};
    // One frame with the drag still on, so the release starts from the position set by hand.
    engine::Runtime::Step(kDt);
    snap->Scrolling(false);
    Run(1.5f);
    EXPECT_NEAR(X(), c.x, 0.5f);
    EXPECT_EQ(reports.back(), c.settlesOn);
  }
}

}  // namespace
