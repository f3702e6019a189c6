// The snap-scrolling carousel: nearest-panel selection, damping, easing and code-driven moves.
#include "engine/ui/scroll_view.h"
#include "game/screens/snap_scrolling.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Checks the snapping carousel on a bare row of panels, without the shop. Build makes the scroll
// view, the content and panels 300 units apart; Init then hands the content and a recording
// callback to the carousel, so it has to come second. The tests place the content by hand, run
// frames and read its x: panel i is centred when x is -300 * i. Outside a move by code, a frame
// picks the nearest panel, reports it and, unless the row is dragged or glides fast, pulls the
// content towards it.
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
      panel->transform()->SetLocalPosition({300.0f * static_cast<float>(i), 0, 0});
    }
    this->content = content->rectTransform();
    snap = view->Add<SnapScrolling>();
    snap->scrollRect = scroll;
    snap->snapSpeed = snapSpeed;
  }
  void Init(int start) {
    snap->Init(content, [this](int id) { reports.push_back(id); }, start);
  }
  float X() const { return content->anchoredPosition.x; }

  engine::ScrollView* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  SnapScrolling* snap = nullptr;
  std::vector<int> reports;
};

TEST_F(SnapTest, InitJumpsToTheStartPanelAndReportsItFromTheFirstFrame) {
  Build(4);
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
  content->anchoredPosition = {-250, 0};
  Run(0.2f);
  EXPECT_FLOAT_EQ(X(), -250.0f);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SnapTest, SettlesOnTheNearestPanelAndReportsEveryFrame) {
  Build(4);
  Init(0);
  content->anchoredPosition = {-420, 0};  // nearer panel 1 (-300) than panel 2 (-600)
  const int firstFrame = engine::Time::frameCount;
  Run(1.0f);
  const int frames = engine::Time::frameCount - firstFrame;
  EXPECT_NEAR(X(), -300.0f, 0.5f);
  EXPECT_EQ(snap->selectedPanID(), 1);
  EXPECT_EQ(static_cast<int>(reports.size()), frames) << "one report per frame, repeats included";
  EXPECT_EQ(reports.back(), 1);
}

TEST_F(SnapTest, EqualDistanceTiesGoToTheLowerIndex) {
  Build(3, 0.0f);
  Init(0);
  // 150 from panel 1 and from panel 2. Snap speed 0 leaves the content there, so the tie is not
  // broken by a pull.
  content->anchoredPosition = {-450, 0};
  engine::Runtime::Step(kDt);
  EXPECT_EQ(reports.back(), 1);
}

TEST_F(SnapTest, SnapSpeedControlsThePull) {
  struct Case {
    float snapSpeed;
    float expectedAfterOneFrame;
  };
  // 0: no pull at all; 50 * 0.02 = 1: straight onto the panel.
  for (const Case& c : {Case{0.0f, -400.0f}, Case{50.0f, -300.0f}, Case{100.0f, -300.0f}}) {
    engine::Runtime::Reset();
    Build(3, c.snapSpeed);
    Init(0);
    content->anchoredPosition = {-400, 0};
    // The pull covers snapSpeed * dt of the distance, capped at 1. At 100 the share would be 2,
    // and without the cap the content would overshoot to -200.
    engine::Runtime::Step(kDt);
    EXPECT_FLOAT_EQ(X(), c.expectedAfterOneFrame) << "snapSpeed " << c.snapSpeed;
  }
}

TEST_F(SnapTest, OnePanelAlwaysDampsAndReturns) {
  Build(1);
  Init(0);
  content->anchoredPosition = {-200, 0};
  scroll->inertia = true;
  Run(1.0f);
  EXPECT_FALSE(scroll->inertia);
  EXPECT_NEAR(X(), 0.0f, 0.5f);
  for (int r : reports) EXPECT_EQ(r, 0);
}

TEST_F(SnapTest, VelocityThresholdForDampingAndEasing) {
  struct Case {
    float velocity;
    bool inertiaAfter;
    bool eased;
  };
  // Inside the row (not past either end): only speed decides.
  for (const Case& c : {Case{399.0f, false, true}, Case{400.0f, true, true}, Case{401.0f, true, false}}) {
    // Damping needs a speed below 400, easing a speed of at most 400, so exactly 400 keeps inertia
    // and is still eased.
    SCOPED_TRACE(c.velocity);
    engine::Runtime::Reset();
    Build(3, 100.0f);
    Init(0);
    content->anchoredPosition = {-320, 0};
    scroll->inertia = true;
    scroll->SetVelocity({c.velocity, 0});
    // A content that is not eased just glides: 401 * 0.02 is about 8, so it moves from -320 to
    // roughly -312, still below the -310 bound.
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
  scroll->inertia = false;
  snap->Scrolling(true);
  EXPECT_TRUE(snap->isScrolling);
  EXPECT_TRUE(scroll->inertia);
  // 80 from panel 2 and 220 from panel 1. Snap speed 100 would land in one frame, so standing
  // still shows that the drag holds the pull back.
  content->anchoredPosition = {-520, 0};
  engine::Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(X(), -520.0f);
  EXPECT_EQ(reports.back(), 2);
  snap->Scrolling(false);
  engine::Runtime::Step(kDt);
  EXPECT_FLOAT_EQ(X(), -600.0f);
}

TEST_F(SnapTest, PastTheEndsInertiaIsSwitchedOff) {
  Build(3, 0.0f);
  Init(0);
  for (float x : {10.0f, -700.0f}) {
    scroll->inertia = true;
    scroll->SetVelocity({900, 0});
    content->anchoredPosition = {x, 0};
    // Called directly, so the scroll view's glide does not move the content first. 900 is above
    // the damping limit, so it is being past 0 or -600 that switches inertia off.
    snap->OnFrame();
    EXPECT_FALSE(scroll->inertia) << "at x = " << x;
  }
}

TEST_F(SnapTest, MoveToPanIsSilentUntilItEnds) {
  Build(4);
  Init(0);
  engine::Runtime::Step(kDt);
  // Drops the report from the first frame after Init, so that a report made during the move would
  // show up.
  reports.clear();
  snap->MoveToPan(3);
  EXPECT_TRUE(snap->_isManualSelect);
  // Together with the run below this brackets the move: still under way at 0.45 seconds, finished
  // by 0.55.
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

}  // namespace
