/*
 * Checks the layout and editing rules of BezierPath on one four-anchor path. Points are stored in
 * a single list with anchor k at index 3k and two controls between neighbouring anchors, so the
 * tests reach anchors and controls through index arithmetic. Edits are followed through the
 * changed() channel, whose raises are counted, and rejected input through the errors a LogCapture
 * collects. Automatic controls are re-placed when an anchor moves, while in Free mode they can be
 * moved by hand and are carried along with their anchor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/path/bezier_path.h"

using engine::BezierPath;
using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

namespace {

// The gaps between anchors differ on purpose of the arm checks: 10, about 7.21 and about 14.32, so
// a ratio of arm lengths cannot pass by being 1.
std::vector<Vector3> Zigzag() { return {{0, 0, 0}, {10, 0, 0}, {14, 0, 6}, {14, 3, 20}}; }

}  // namespace

TEST(BezierPathLayout, AnchorsSitAtEveryThirdPointOpenOrClosed) {
  struct Case {
    bool closed;
    int points, segments;
  };
  // Open, 4 anchors give 3 segments and 3 * 3 + 1 = 10 points. Closed, the return segment adds two
  // controls but reuses point 0 as its end, giving 12.
  for (Case c : {Case{false, 10, 3}, Case{true, 12, 4}}) {
    BezierPath path(Zigzag(), c.closed);
    SCOPED_TRACE(c.closed ? "closed" : "open");
    EXPECT_EQ(path.NumPoints(), c.points);
    EXPECT_EQ(path.NumAnchorPoints(), 4);
    EXPECT_EQ(path.NumSegments(), c.segments);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(path.GetPoint(3 * k), Zigzag()[static_cast<size_t>(k)]);
    auto last = path.GetPointsInSegment(c.segments - 1);
    EXPECT_EQ(last[3], c.closed ? Zigzag()[0] : Zigzag()[3]);
  }
}

TEST(BezierPathLayout, FewerThanTwoAnchorsIsAnErrorAndGivesNoSegments) {
  for (size_t n : {size_t{0}, size_t{1}}) {
    LogCapture log;
    std::vector<Vector3> anchors(n, Vector3(1, 2, 3));
    BezierPath path(anchors);
    // Counted before SetClosed is called, so this covers the constructor's error alone. The
    // anchors are kept even though they form no segment.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(path.NumSegments(), 0);
    EXPECT_EQ(path.NumAnchorPoints(), static_cast<int>(n));
    path.SetClosed(true);
    EXPECT_FALSE(path.isClosed());
  }
}

TEST(BezierPathAutoControls, InteriorAnchorsAreSmoothWithArmsFollowingNeighbourDistances) {
  BezierPath path(Zigzag());
  // Only anchors 1 and 2 have a neighbour on both sides; the ends of an open path have a single
  // arm.
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    Vector3 anchor = path.GetPoint(3 * k);
    Vector3 back = path.GetPoint(3 * k - 1) - anchor;
    Vector3 ahead = path.GetPoint(3 * k + 1) - anchor;
    // Opposite directions: the curve is tangent-continuous through the anchor.
    EXPECT_NEAR(Vector3::Dot(back.normalized(), ahead.normalized()), -1.0f, 1e-5f);
    float prevGap = Vector3::Distance(anchor, path.GetPoint(3 * k - 3));
    float nextGap = Vector3::Distance(anchor, path.GetPoint(3 * k + 3));
    // At anchor 1 the gaps are 10 and about 7.21, so the arm behind should be about 1.39 times the
    // one ahead.
    EXPECT_NEAR(back.magnitude() / ahead.magnitude(), prevGap / nextGap, 1e-4f);
  }
}

TEST(BezierPathMove, MovingAnAnchorMovesOnlyThatAnchorAndNeighbouringControlsFollow) {
  BezierPath path(Zigzag());
  std::vector<Vector3> before = path.points();
  int raises = 0;
  path.changed().Add([&] { ++raises; });
  // Point 6 is anchor 2, since 6 / 3 = 2.
  path.MovePoint(6, {20, 0, 6});
  EXPECT_EQ(raises, 1);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(path.GetPoint(3 * k), k == 2 ? Vector3(20, 0, 6) : before[static_cast<size_t>(3 * k)]) << k;
  // Controls next to the moved anchor and next to its neighbours are re-placed.
  EXPECT_NE(path.GetPoint(5), before[5]);
  EXPECT_NE(path.GetPoint(7), before[7]);
  // Point 4 belongs to anchor 1, but its placement depends on where anchor 2 lies, so it shifts
  // too.
  EXPECT_NE(path.GetPoint(4), before[4]);
}

TEST(BezierPathMove, NotificationCanBeSuppressed) {
  BezierPath path(Zigzag());
  int raises = 0;
  path.changed().Add([&] { ++raises; });
  path.MovePoint(3, {9, 1, 0}, true);
  EXPECT_EQ(raises, 0);
  EXPECT_EQ(path.GetPoint(3), Vector3(9, 1, 0));
}

TEST(BezierPathMove, ControlPointsMoveOnlyInFreeModeAndFollowTheirAnchor) {
  BezierPath path(Zigzag());
  Vector3 control = path.GetPoint(4);
  // Point 4 is the control just after anchor 1. In the default mode its place is computed, so the
  // move has no effect.
  path.MovePoint(4, {50, 50, 50});
  EXPECT_EQ(path.GetPoint(4), control);

  path.SetControlMode(BezierPath::ControlMode::Free);
  path.MovePoint(4, {11, 1, 1});
  EXPECT_EQ(path.GetPoint(4), Vector3(11, 1, 1));
  Vector3 otherSide = path.GetPoint(2);
  // The anchor goes from (10, 0, 0) to (10, 5, 0), and both of its controls shift by the same (0,
  // 5, 0): point 4 from (11, 1, 1) to (11, 6, 1).
  path.MovePoint(3, {10, 5, 0});
  EXPECT_EQ(path.GetPoint(4), Vector3(11, 6, 1));
  EXPECT_EQ(path.GetPoint(2), otherSide + Vector3(0, 5, 0));
}

TEST(BezierPathMove, OutOfRangeIndicesAreLoggedAndChangeNothing) {
  BezierPath path(Zigzag());
  std::vector<Vector3> before = path.points();
  int raises = 0;
  path.changed().Add([&] { ++raises; });
  LogCapture log;
  path.MovePoint(-1, {});
  path.MovePoint(path.NumPoints(), {});
  // Scales and angles are indexed by anchor, not by point: 4 would be a valid point here, but the
  // anchors end at 3.
  path.SetAnchorScale(4, 2.0f);
  path.SetAnchorNormalAngle(-1, 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(raises, 0);
  EXPECT_EQ(path.points(), before);
}

TEST(BezierPathAnchors, AnglesAndScalesDefaultAndNotifyOnEdit) {
  BezierPath path(Zigzag());
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(path.GetAnchorNormalAngle(k), 0.0f);
    EXPECT_EQ(path.GetAnchorScale(k), 1.0f);
  }
  int raises = 0;
  path.changed().Add([&] { ++raises; });
  path.SetAnchorNormalAngle(2, 45.0f);
  path.SetAnchorScale(2, 3.0f);
  EXPECT_EQ(raises, 2);
  EXPECT_EQ(path.GetAnchorNormalAngle(2), 45.0f);
  EXPECT_EQ(path.GetAnchorScale(2), 3.0f);
  EXPECT_EQ(path.GetAnchorScale(1), 1.0f);
}

TEST(BezierPathClosing, ClosingAddsTheReturnSegmentAndOpeningRemovesIt) {
  BezierPath path(Zigzag());
  path.SetClosed(true);
  EXPECT_EQ(path.NumSegments(), 4);
  // Segment 3 runs from the last anchor back to the first.
  auto seam = path.GetPointsInSegment(3);
  EXPECT_EQ(seam[0], Zigzag()[3]);
  EXPECT_EQ(seam[3], Zigzag()[0]);
  path.SetClosed(false);
  EXPECT_EQ(path.NumSegments(), 3);
  // Opening drops the two controls of the return segment, from 12 points back to 10.
  EXPECT_EQ(path.NumPoints(), 10);
}
