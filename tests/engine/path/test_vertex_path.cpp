/*
 * Checks how a VertexPath samples a BezierPath into vertices and answers queries by time, distance
 * or nearest point. Time is the fraction of the total length, so straight lines give results that
 * can be worked out by hand, while a flat bend exercises spacing, frames and scales. Paths without
 * segments and closed paths cover the limits. The vertex path is a snapshot: a curve changed after
 * sampling needs a new VertexPath to show the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"

using engine::BezierPath;
using engine::EndOfPathInstruction;
using engine::Vector3;
using engine::VertexPath;

namespace {

// A flat bend in the xz plane, like a road.
std::vector<Vector3> Bend() { return {{0, 0, 0}, {30, 0, 0}, {45, 0, 25}, {45, 0, 60}}; }

}  // namespace

TEST(VertexPathStraight, TimeAndDistanceRunAlongTheLine) {
  BezierPath bezier({{0, 0, 0}, {0, 0, 100}});
  VertexPath path(bezier);
  EXPECT_NEAR(path.length(), 100.0f, 1e-3f);
  for (float t : {0.0f, 0.1f, 0.5f, 0.93f}) {
    EXPECT_NEAR(path.GetPointAtTime(t).z, 100.0f * t, 1e-3f) << t;
    EXPECT_NEAR(path.GetPointAtDistance(100.0f * t).z, 100.0f * t, 1e-3f) << t;
    EXPECT_EQ(path.GetDirection(t), Vector3(0, 0, 1));
  }
}

TEST(VertexPathStraight, EndScriptsDecideWhatHappensOutsideZeroToOne) {
  BezierPath bezier({{0, 0, 0}, {0, 0, 100}});
  VertexPath path(bezier);
  struct Case {
    float t;
    EndOfPathInstruction end;
    float z;
  };
  const Case cases[] = {
      {1.25f, EndOfPathInstruction::Loop, 25.0f},    {-0.25f, EndOfPathInstruction::Loop, 75.0f},
      {1.0f, EndOfPathInstruction::Loop, 0.0f},      {1.25f, EndOfPathInstruction::Reverse, 75.0f},
      {2.25f, EndOfPathInstruction::Reverse, 25.0f}, {1.25f, EndOfPathInstruction::Stop, 100.0f},
      {-3.0f, EndOfPathInstruction::Stop, 0.0f},     {1.0f, EndOfPathInstruction::Stop, 100.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(path.GetPointAtTime(c.t, c.end).z, c.z, 1e-2f) << c.t << " end " << static_cast<int>(c.end);
  EXPECT_NEAR(path.GetPointAtDistance(125.0f, EndOfPathInstruction::Loop).z, 25.0f, 1e-2f);
}

TEST(VertexPathSampling, VerticesFollowTheCurveWithinTheAngleAndSpacingLimits) {
  BezierPath bezier(Bend());
  struct Case {
    float angle, spacing;
  };
  // The cases run from coarse to fine, so each must yield more vertices than the one before; zero
  // lets the first case pass with any vertices.
  int previousCount = 0;
  for (Case c : {Case{5.0f, 0.5f}, Case{1.0f, 0.1f}, Case{0.3f, 0.01f}}) {
    SCOPED_TRACE(c.angle);
    VertexPath path(bezier, c.angle, c.spacing);
    EXPECT_GT(path.NumPoints(), previousCount);
    previousCount = path.NumPoints();
    const auto& p = path.localPoints();
    for (size_t i = 1; i < p.size(); ++i) {
      float gap = Vector3::Distance(p[i - 1], p[i]);
      // Two equal neighbours would make a zero-length step with no direction, so even the exempt
      // last vertex of a segment must be apart from its predecessor.
      EXPECT_GT(gap, 0.0f);
      bool endsAtAnchor = false;
      for (const Vector3& a : Bend()) endsAtAnchor = endsAtAnchor || p[i] == a;
      // Only the last vertex of a segment may come closer than the spacing.
      if (!endsAtAnchor) {
        // The factor 0.999 leaves room for float rounding when a vertex sits right at the minimum
        // spacing.
        EXPECT_GE(gap, c.spacing * 0.999f);
      }
    }
    // The polyline hugs the curve: its length is close to the fine-sampled arc length.
    EXPECT_NEAR(path.length(), VertexPath(bezier, 0.05f, 0.001f).length(), 0.02f * path.length());
    for (int k = 0; k < 4; ++k) EXPECT_LT(Vector3::Distance(path.GetClosestPointOnPath(Bend()[k]), Bend()[k]), 1e-3f);
  }
}

TEST(VertexPathFrames, TangentsAndNormalsAreUnitPerpendicularAndLevelOnAFlatPath) {
  BezierPath bezier(Bend());
  VertexPath path(bezier);
  for (int i = 0; i < path.NumPoints(); ++i) {
    Vector3 t = path.localTangents()[static_cast<size_t>(i)], n = path.localNormals()[static_cast<size_t>(i)];
    ASSERT_NEAR(t.magnitude(), 1.0f, 1e-4f) << i;
    ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f) << i;
    ASSERT_NEAR(Vector3::Dot(t, n), 0.0f, 1e-3f) << i;
    // The bend lies in the xz plane, so a level normal has no y part; a frame that twisted along
    // the curve would show up here.
    ASSERT_NEAR(n.y, 0.0f, 1e-3f) << i;
  }
}

TEST(VertexPathFrames, AnchorNormalAnglesTurnTheNormalAboutTheTangent) {
  BezierPath bezier(Bend());
  // Sampled before the anchor angles change, so it keeps the untwisted normals for comparison.
  VertexPath level(bezier);
  for (int k = 0; k < 4; ++k) bezier.SetAnchorNormalAngle(k, 90.0f);
  VertexPath turned(bezier);
  for (float t : {0.0f, 0.3f, 0.7f}) {
    // A quarter turn about a horizontal tangent takes a level normal to vertical. The absolute
    // value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(turned.GetNormal(t).y), 1.0f, 1e-3f) << t;
    EXPECT_NEAR(Vector3::Dot(turned.GetNormal(t), level.GetNormal(t)), 0.0f, 1e-3f) << t;
  }
}

TEST(VertexPathScales, ScaleRunsLinearlyByVertexIndexWithinEachSegment) {
  BezierPath bezier(Bend());
  // One segment rises, one is constant and one falls, so a blend that reached across an anchor
  // would show.
  const float scales[] = {1.0f, 3.0f, 3.0f, 0.5f};
  for (int k = 0; k < 4; ++k) bezier.SetAnchorScale(k, scales[k]);
  VertexPath path(bezier);
  EXPECT_FLOAT_EQ(path.GetScaleAtTime(0.0f), 1.0f);
  // Stop matters here: Loop would wrap time 1.0 to the start and return that anchor's scale.
  EXPECT_FLOAT_EQ(path.GetScaleAtTime(1.0f, EndOfPathInstruction::Stop), 0.5f);
  // Vertices at anchors carry the anchor's own scale; between them, equal steps per vertex.
  const auto& s = path.scales();
  std::vector<int> anchorVertices;
  for (int k = 0; k < 4; ++k) {
    // Finds the vertex nearest to the anchor by a plain search, because the number of vertices in
    // a segment depends on the sampling.
    int best = 0;
    for (int i = 0; i < path.NumPoints(); ++i)
      if (Vector3::Distance(path.GetPoint(i), Bend()[k]) < Vector3::Distance(path.GetPoint(best), Bend()[k])) best = i;
    anchorVertices.push_back(best);
    EXPECT_FLOAT_EQ(s[static_cast<size_t>(best)], scales[k]) << k;
  }
  // The blend counts vertices, not distance: with ten steps from a to b, the fifth vertex after a
  // has scale 1 + 2 * 5 / 10 = 2, however uneven the gaps are.
  int a = anchorVertices[0], b = anchorVertices[1];
  for (int i = a; i <= b; ++i)
    EXPECT_NEAR(s[static_cast<size_t>(i)], 1.0f + 2.0f * static_cast<float>(i - a) / static_cast<float>(b - a), 1e-5f);
  for (int i = anchorVertices[1]; i <= anchorVertices[2]; ++i) EXPECT_FLOAT_EQ(s[static_cast<size_t>(i)], 3.0f);
  // Between two vertices the scale at a time is their linear blend.
  float tMid = 0.5f * (path.times()[5] + path.times()[6]);
  EXPECT_NEAR(path.GetScaleAtTime(tMid), 0.5f * (s[5] + s[6]), 1e-5f);
}

TEST(VertexPathClosest, ClosestTimeIsTheFractionOfTheLengthToTheNearestPoint) {
  BezierPath bezier({{0, 0, 0}, {0, 0, 100}});
  VertexPath path(bezier);
  struct Case {
    Vector3 p;
    float t;
  };
  // A point off the line is projected onto it: {7, 3, 20} lands at z = 20, or 0.2 of the length.
  // Points beyond either end clamp to 0 or 1.
  const Case cases[] = {{{0, 0, 50}, 0.5f}, {{7, 3, 20}, 0.2f}, {{0, 0, -40}, 0.0f}, {{0, 0, 180}, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(path.GetClosestTimeOnPath(c.p), c.t, 1e-4f) << c.t;

  BezierPath curved(Bend());
  VertexPath bend(curved);
  // Round trip from time to point and back; the bend does not come near itself, so the nearest
  // point is unambiguous.
  for (float t : {0.0f, 0.2f, 0.55f, 0.9f})
    EXPECT_NEAR(bend.GetClosestTimeOnPath(bend.GetPointAtTime(t)), t, 1e-4f) << t;
}

TEST(VertexPathEmpty, AnEmptyOrSegmentlessPathAnswersQuietly) {
  // One anchor makes no segment, so this path must behave just like a default-built one.
  BezierPath single({{1, 2, 3}});
  for (const VertexPath& path : {VertexPath(), VertexPath(single)}) {
    EXPECT_EQ(path.NumPoints(), 0);
    EXPECT_EQ(path.length(), 0.0f);
    EXPECT_EQ(path.GetPointAtTime(0.5f), Vector3());
    EXPECT_EQ(path.GetNormalAtDistance(3.0f), Vector3());
    // The fallback scale is 1, not 0, so multiplying by it changes nothing.
    EXPECT_EQ(path.GetScaleAtTime(0.2f), 1.0f);
    EXPECT_EQ(path.GetClosestTimeOnPath({5, 5, 5}), 0.0f);
  }
}

TEST(VertexPathClosed, AClosedPathReturnsToItsStartWithASmoothFrame) {
  BezierPath bezier({{0, 0, 0}, {40, 0, 0}, {40, 10, 40}, {0, 0, 40}}, true);
  VertexPath path(bezier);
  EXPECT_TRUE(path.isClosed());
  EXPECT_EQ(path.localPoints().back(), path.localPoints().front());
  // The third anchor is raised to y = 10, so the frame can twist on its way round. A dot product
  // above 0.999 allows less than 3 degrees between the last and first normals, which keeps the
  // seam from showing a jump.
  EXPECT_GT(Vector3::Dot(path.localNormals().back(), path.localNormals().front()), 0.999f);
  EXPECT_EQ(path.GetPointAtTime(1.0f), path.GetPointAtTime(0.0f));
}
