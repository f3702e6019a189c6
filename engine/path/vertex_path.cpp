/*
 * Samples a Bézier path once, in the constructor, into a polyline with parallel arrays for
 * position, tangent, normal, scale, running length and time; the queries then only read those
 * arrays. Time queries find the two vertices around the time and blend between them. Distance
 * queries convert to a time first. Closest-point queries walk the whole polyline, so their cost
 * grows with the vertex count.
 */
#include "engine/path/vertex_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/path/bezier_path.h"

namespace engine {

namespace {

Vector3 CubicPoint(const std::array<Vector3, 4>& p, float t) {
  float u = 1.0f - t;
  return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

Vector3 CubicDerivative(const std::array<Vector3, 4>& p, float t) {
  float u = 1.0f - t;
  return (p[1] - p[0]) * (3.0f * u * u) + (p[2] - p[1]) * (6.0f * u * t) + (p[3] - p[2]) * (3.0f * t * t);
}

Vector3 SegmentTangent(const std::array<Vector3, 4>& p, float t) {
  Vector3 d = CubicDerivative(p, t);
  // At t = 0 the derivative is 3 (p[1] - p[0]), so it vanishes when the first control lies on its
  // anchor, and likewise at the other end.
  if (d.sqrMagnitude() > 1e-12f) return d.normalized();
  // Coincident control points: the chord still gives the direction of travel.
  return (p[3] - p[0]).normalized();
}

// Fine samples per world unit used to search for the next vertex; the vertices themselves are
// chosen by the angle and spacing rules.
constexpr float kSamplesPerUnit = 10.0f;
// At 10 samples per unit the lower limit applies to segments shorter than about 1.6 units, so
// small curves still get looked at closely. The upper limit bounds the work from about 2000 units
// on.
constexpr int kMinSamplesPerSegment = 16;
constexpr int kMaxSamplesPerSegment = 20000;

struct RawVertex {
  Vector3 position;
  Vector3 tangent;
  int segment;
};

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, float maxAngleError, float minVertexSpacing) {
  const int segments = bezier.NumSegments();
  // Leaves the arrays empty; the queries check for that.
  if (segments == 0) return;
  m_closed = bezier.isClosed();
  // Negative tolerances count as zero. With an angle of zero, every sample that passes the spacing
  // rule becomes a vertex.
  const float maxAngle = std::max(maxAngleError, 0.0f);
  const float minSpacing = std::max(minVertexSpacing, 0.0f);

  std::vector<RawVertex> raw;
  // Index of the first vertex of every segment, plus one entry past the last.
  std::vector<int> segmentStart;
  for (int s = 0; s < segments; ++s) {
    std::array<Vector3, 4> p = bezier.GetPointsInSegment(s);
    // Only the first segment adds its start. Later ones share the vertex that ended the segment
    // before, so an inner anchor appears once, with the tangent of the arriving segment.
    if (s == 0) raw.push_back({p[0], SegmentTangent(p, 0.0f), 0});
    segmentStart.push_back(static_cast<int>(raw.size()) - 1);

    float net = Vector3::Distance(p[0], p[1]) + Vector3::Distance(p[1], p[2]) + Vector3::Distance(p[2], p[3]);
    // The curve's length lies between its chord and its control polygon, so their mean is a cheap
    // estimate. A chord of 10 and a polygon of 14 give 12 units, which is 120 samples.
    float estimate = (Vector3::Distance(p[0], p[3]) + net) * 0.5f;
    int samples = static_cast<int>(std::ceil(estimate * kSamplesPerUnit));
    samples = std::clamp(samples, kMinSamplesPerSegment, kMaxSamplesPerSegment);

    Vector3 last = p[0];
    for (int i = 1; i < samples; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(samples);
      Vector3 q = CubicPoint(p, t);
      Vector3 chord = q - last;
      if (chord.magnitude() < minSpacing) continue;
      Vector3 tangent = SegmentTangent(p, t);
      // Compares the chord from the last kept vertex with the tangent here, so straight stretches
      // add no vertices and bends add many. Both rules measure from the last kept vertex, not from
      // the previous sample.
      if (Vector3::Angle(chord, tangent) >= maxAngle) {
        raw.push_back({q, tangent, s});
        last = q;
      }
    }
    // The end anchor is added whatever the spacing and angle, so the path passes exactly through
    // each anchor and segmentStart can refer to it.
    raw.push_back({p[3], SegmentTangent(p, 1.0f), s});
  }
  segmentStart.push_back(static_cast<int>(raw.size()) - 1);

  const size_t n = raw.size();
  m_points.resize(n);
  m_tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    m_points[i] = raw[i].position;
    m_tangents[i] = raw[i].tangent;
  }

  // Anchor angles and scales run linearly by vertex index across each segment.
  std::vector<float> angles(n, 0.0f);
  m_scales.assign(n, 1.0f);
  const int anchors = bezier.NumAnchorPoints();
  for (int s = 0; s < segments; ++s) {
    int first = segmentStart[static_cast<size_t>(s)];
    int lastIndex = segmentStart[static_cast<size_t>(s) + 1];
    // The closing segment ends at anchor 0: with three anchors, segment 2 runs from 2 to (2 + 1) %
    // 3 = 0.
    int a0 = s, a1 = (s + 1) % anchors;
    float angle0 = bezier.GetAnchorNormalAngle(a0), angle1 = bezier.GetAnchorNormalAngle(a1);
    float scale0 = bezier.GetAnchorScale(a0), scale1 = bezier.GetAnchorScale(a1);
    int count = lastIndex - first;
    // The end is included, so a shared vertex is written by both segments, each time with the
    // values of the same anchor.
    for (int v = first; v <= lastIndex; ++v) {
      float f = count > 0 ? static_cast<float>(v - first) / static_cast<float>(count) : 0.0f;
      angles[static_cast<size_t>(v)] = math::LerpUnclamped(angle0, angle1, f);
      m_scales[static_cast<size_t>(v)] = math::LerpUnclamped(scale0, scale1, f);
    }
  }

  // Rotation-minimising frame by double reflection: the normal twists no more than the curve
  // forces it to, so a flat path keeps a level normal.
  m_normals.resize(n);
  // The cross product with up gives a horizontal normal. It vanishes for a vertical start tangent,
  // where forward is used instead.
  Vector3 first = Vector3::Cross(Vector3::up(), m_tangents[0]);
  if (first.sqrMagnitude() < 1e-8f) first = Vector3::Cross(Vector3::forward(), m_tangents[0]);
  m_normals[0] = first.normalized();
  for (size_t i = 0; i + 1 < n; ++i) {
    Vector3 v1 = m_points[i + 1] - m_points[i];
    float c1 = Vector3::Dot(v1, v1);
    // Coincident vertices define no reflection plane, so the normal is carried over.
    if (c1 < 1e-12f) {
      m_normals[i + 1] = m_normals[i];
      continue;
    }
    // First reflection: across the plane halfway between the two vertices. The second, along v2,
    // maps the reflected tangent onto the next vertex's tangent and takes the normal with it.
    // Dividing by the squared lengths c1 and c2 saves normalising v1 and v2.
    Vector3 rL = m_normals[i] - v1 * (2.0f / c1 * Vector3::Dot(v1, m_normals[i]));
    Vector3 tL = m_tangents[i] - v1 * (2.0f / c1 * Vector3::Dot(v1, m_tangents[i]));
    Vector3 v2 = m_tangents[i + 1] - tL;
    float c2 = Vector3::Dot(v2, v2);
    Vector3 r = c2 < 1e-12f ? rL : rL - v2 * (2.0f / c2 * Vector3::Dot(v2, rL));
    // Re-orthogonalise against rounding drift over long paths.
    r = Vector3::ProjectOnPlane(r, m_tangents[i + 1]).normalized();
    m_normals[i + 1] = r.sqrMagnitude() > 0.0f ? r : m_normals[i];
  }
  if (m_closed && n > 1) {
    // The frame comes back twisted after one lap; spread the mismatch so the seam is smooth.
    float mismatch = Vector3::SignedAngle(m_normals[n - 1], m_normals[0], m_tangents[0]);
    // Vertex 0 is the reference and stays put. With 101 vertices and a mismatch of 20 degrees,
    // vertex 50 turns by 10 and the last by the full 20, where it meets vertex 0.
    for (size_t i = 1; i < n; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(n - 1);
      m_normals[i] = Quaternion::AngleAxis(mismatch * f, m_tangents[i]) * m_normals[i];
    }
  }
  // Authored angles come after the seam correction, so the mismatch measures only the frame's own
  // twist.
  for (size_t i = 0; i < n; ++i)
    if (angles[i] != 0.0f) m_normals[i] = (Quaternion::AngleAxis(angles[i], m_tangents[i]) * m_normals[i]).normalized();

  m_cumulative.assign(n, 0.0f);
  // Lengths are those of the polyline, which is also what the closest-point queries measure along.
  for (size_t i = 1; i < n; ++i)
    m_cumulative[i] = m_cumulative[i - 1] + Vector3::Distance(m_points[i - 1], m_points[i]);
  m_length = m_cumulative.back();
  // Times are fractions of the length, so equal time steps cover equal distances. A path of zero
  // length keeps all times at 0.
  m_times.assign(n, 0.0f);
  if (m_length > 0.0f)
    for (size_t i = 0; i < n; ++i) m_times[i] = m_cumulative[i] / m_length;
}

VertexPath::Span VertexPath::SpanAtTime(float t, EndOfPathInstruction end) const {
  switch (end) {
    // Loop turns 2.25 into 0.25 and -0.25 into 0.75; exactly 1 becomes 0, the start. Reverse turns
    // 1.25 into 0.75.
    case EndOfPathInstruction::Loop: t -= std::floor(t); break;
    case EndOfPathInstruction::Reverse: t = math::PingPong(t, 1.0f); break;
    case EndOfPathInstruction::Stop: t = math::Clamp01(t); break;
  }
  Span span;
  const int n = NumPoints();
  if (n < 2) return span;
  // Finds the first vertex later than t. With times 0, 0.25, 1 and t = 0.4, the span runs from
  // vertex 1 to 2 and percent is 0.15 / 0.75 = 0.2.
  auto it = std::upper_bound(m_times.begin(), m_times.end(), t);
  int next = static_cast<int>(it - m_times.begin());
  // No vertex is later when t is 1; both ends are then the last vertex, so blending returns it
  // unchanged.
  if (next >= n) {
    span.previous = span.next = n - 1;
    return span;
  }
  span.previous = std::max(next - 1, 0);
  span.next = next;
  float t0 = m_times[static_cast<size_t>(span.previous)], t1 = m_times[static_cast<size_t>(span.next)];
  span.percent = t1 > t0 ? math::Clamp01((t - t0) / (t1 - t0)) : 0.0f;
  return span;
}

Vector3 VertexPath::GetPointAtTime(float t, EndOfPathInstruction end) const {
  if (m_points.empty()) return {};
  Span s = SpanAtTime(t, end);
  return Vector3::LerpUnclamped(m_points[static_cast<size_t>(s.previous)], m_points[static_cast<size_t>(s.next)],
                                s.percent);
}

Vector3 VertexPath::GetDirection(float t, EndOfPathInstruction end) const {
  if (m_points.empty()) return {};
  Span s = SpanAtTime(t, end);
  // A blend of two differing unit vectors is shorter than one, hence the normalising; GetNormal
  // does the same.
  return Vector3::LerpUnclamped(m_tangents[static_cast<size_t>(s.previous)], m_tangents[static_cast<size_t>(s.next)],
                                s.percent)
      .normalized();
}

Vector3 VertexPath::GetNormal(float t, EndOfPathInstruction end) const {
  if (m_points.empty()) return {};
  Span s = SpanAtTime(t, end);
  return Vector3::LerpUnclamped(m_normals[static_cast<size_t>(s.previous)], m_normals[static_cast<size_t>(s.next)],
                                s.percent)
      .normalized();
}

float VertexPath::GetScaleAtTime(float t, EndOfPathInstruction end) const {
  // An empty path gives the neutral scale rather than zero.
  if (m_points.empty()) return 1.0f;
  Span s = SpanAtTime(t, end);
  return math::LerpUnclamped(m_scales[static_cast<size_t>(s.previous)], m_scales[static_cast<size_t>(s.next)],
                             s.percent);
}

Vector3 VertexPath::GetPointAtDistance(float d, EndOfPathInstruction end) const {
  // The end rule is applied to the converted time, as in the other distance queries.
  return GetPointAtTime(ToTime(d), end);
}
Vector3 VertexPath::GetDirectionAtDistance(float d, EndOfPathInstruction end) const {
  return GetDirection(ToTime(d), end);
}
Vector3 VertexPath::GetNormalAtDistance(float d, EndOfPathInstruction end) const { return GetNormal(ToTime(d), end); }
float VertexPath::GetScaleAtDistance(float d, EndOfPathInstruction end) const { return GetScaleAtTime(ToTime(d), end); }

VertexPath::Closest VertexPath::FindClosest(const Vector3& p) const {
  Closest best;
  if (m_points.empty()) return best;
  best.point = m_points[0];
  float bestDistance = Vector3::SqrDistance(p, m_points[0]);
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    Vector3 a = m_points[i], ab = m_points[i + 1] - a;
    float len2 = Vector3::Dot(ab, ab);
    // Projects p onto the segment and clamps to its ends. From (0, 0, 0) to (4, 0, 0) with p = (3,
    // 2, 0), f is 12 / 16 = 0.75, the point is (3, 0, 0) and along is 3. A zero-length segment
    // uses its start.
    float f = len2 > 0.0f ? math::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    Vector3 q = a + ab * f;
    float dist = Vector3::SqrDistance(p, q);
    // Strictly less, so on a tie the earlier segment wins.
    if (dist < bestDistance) {
      bestDistance = dist;
      best.point = q;
      best.segment = static_cast<int>(i);
      best.along = f * std::sqrt(len2);
    }
  }
  return best;
}

Vector3 VertexPath::GetClosestPointOnPath(const Vector3& p) const { return FindClosest(p).point; }

float VertexPath::GetClosestDistanceAlongPath(const Vector3& p) const {
  if (m_points.empty()) return 0.0f;
  Closest c = FindClosest(p);
  // The segment index is also the index of its first vertex, whose running length is the distance
  // up to there.
  return m_cumulative[static_cast<size_t>(c.segment)] + c.along;
}

float VertexPath::GetClosestTimeOnPath(const Vector3& p) const {
  // The clamp absorbs rounding at the far end, and the check avoids dividing by a zero length.
  return m_length > 0.0f ? math::Clamp01(GetClosestDistanceAlongPath(p) / m_length) : 0.0f;
}

}  // namespace engine
