/*
 * Stores and edits the control polygon of a piecewise cubic path. An edit changes the point list,
 * lets automatic mode place all control points again, and then raises the change signal unless the
 * caller suppressed it. A closed path does not repeat its first anchor: two extra controls at the
 * tail lead back to point 0, and LoopIndex handles the wrap. Normal angles and scales are indexed
 * by anchor, not by point, and keep their size after construction.
 */
#include "engine/path/bezier_path.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

BezierPath::BezierPath(const std::vector<Vector3>& anchors, bool isClosed) {
  if (anchors.size() < 2) {
    Log::Error("BezierPath: a path needs at least two anchors, got " + std::to_string(anchors.size()));
    m_points = anchors;
    m_normalAngles.assign(anchors.size(), 0.0f);
    m_scales.assign(anchors.size(), 1.0f);
    return;
  }
  // An open path needs 3n - 2 points and a closed one 3n, so this is enough for both.
  m_points.reserve(anchors.size() * 3);
  // Control slots are filled with copies of anchors just to get the layout right;
  // PlaceAllAutoControls overwrites them. Anchors A, B, C give A A B B B C C, seven points, and
  // closing adds two more.
  for (size_t i = 0; i < anchors.size(); ++i) {
    if (i > 0) {
      m_points.push_back(anchors[i - 1]);
      m_points.push_back(anchors[i]);
    }
    m_points.push_back(anchors[i]);
  }
  m_normalAngles.assign(anchors.size(), 0.0f);
  m_scales.assign(anchors.size(), 1.0f);
  m_closed = false;
  if (isClosed) {
    m_points.push_back(anchors.back());
    m_points.push_back(anchors.front());
    m_closed = true;
  }
  PlaceAllAutoControls();
}

int BezierPath::NumAnchorPoints() const {
  int n = NumPoints();
  // Three anchors are 9 points when closed (9 / 3) and 7 when open ((7 + 2) / 3). A lone point
  // still counts as one anchor, and an empty list as none.
  return m_closed ? n / 3 : (n + 2) / 3;
}

int BezierPath::NumSegments() const {
  int anchors = NumAnchorPoints();
  if (anchors < 2) return 0;
  return m_closed ? anchors : anchors - 1;
}

void BezierPath::SetClosed(bool closed) {
  if (closed == m_closed) return;
  if (NumAnchorPoints() < 2) {
    Log::Error("BezierPath: a path with fewer than two anchors cannot be closed");
    return;
  }
  // Set before controls are placed, because the placement decides by this flag whether to wrap
  // around.
  m_closed = closed;
  if (closed) {
    Vector3 last = m_points.back();
    Vector3 first = m_points.front();
    // The closing segment starts out straight, with controls at its thirds. Order matters: first
    // the control leaving the last anchor, then the one arriving at the first. Free mode keeps
    // them; automatic mode replaces them.
    m_points.push_back(last + (first - last) * (1.0f / 3.0f));
    m_points.push_back(first + (last - first) * (1.0f / 3.0f));
  } else {
    // The two closing controls are the last points, so dropping them leaves the list ending on an
    // anchor.
    m_points.resize(m_points.size() - 2);
  }
  if (m_mode == ControlMode::Automatic) PlaceAllAutoControls();
  NotifyChanged();
}

void BezierPath::SetControlMode(ControlMode mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  // Switching to Free skips this, so editing continues from the controls as they stand.
  if (m_mode == ControlMode::Automatic) PlaceAllAutoControls();
  NotifyChanged();
}

void BezierPath::SetAutoControlLength(float fraction) {
  // In Free mode the value is only stored, without a notification, and takes effect on a return to
  // Automatic.
  m_autoControlLength = fraction < 0.0f ? 0.0f : fraction;
  if (m_mode == ControlMode::Automatic) {
    PlaceAllAutoControls();
    NotifyChanged();
  }
}

std::array<Vector3, 4> BezierPath::GetPointsInSegment(int segment) const {
  if (segment < 0 || segment >= NumSegments()) {
    Log::Error("BezierPath: segment " + std::to_string(segment) + " out of range");
    return {};
  }
  // Only the end point can wrap: in a closed path of 9 points, segment 2 uses points 6, 7, 8 and
  // then 0.
  int i = segment * 3;
  return {m_points[static_cast<size_t>(i)], m_points[static_cast<size_t>(i + 1)], m_points[static_cast<size_t>(i + 2)],
          m_points[static_cast<size_t>(LoopIndex(i + 3))]};
}

void BezierPath::MovePoint(int index, const Vector3& position, bool suppressNotification) {
  if (index < 0 || index >= NumPoints()) {
    Log::Error("BezierPath: point " + std::to_string(index) + " out of range");
    return;
  }
  if (IsAnchorPoint(index)) {
    // Taken before the anchor is overwritten, since the controls need the same shift.
    Vector3 delta = position - m_points[static_cast<size_t>(index)];
    m_points[static_cast<size_t>(index)] = position;
    if (m_mode == ControlMode::Automatic) {
      PlaceAllAutoControls();
    } else {
      // Controls travel with their anchor so the tangent there is kept.
      if (index + 1 < NumPoints() || m_closed) m_points[static_cast<size_t>(LoopIndex(index + 1))] += delta;
      // The first anchor of an open path has no control before it; in a closed path that control
      // is the last point of the list.
      if (index - 1 >= 0 || m_closed) m_points[static_cast<size_t>(LoopIndex(index - 1))] += delta;
    }
  } else {
    if (m_mode == ControlMode::Automatic) return;
    m_points[static_cast<size_t>(index)] = position;
  }
  if (!suppressNotification) NotifyChanged();
}

bool BezierPath::ValidAnchor(int anchor, const char* what) const {
  // Both per-anchor arrays have the same size, so one check serves angles and scales.
  if (anchor >= 0 && anchor < static_cast<int>(m_scales.size())) return true;
  Log::Error(std::string("BezierPath: ") + what + " of anchor " + std::to_string(anchor) + " out of range");
  return false;
}

float BezierPath::GetAnchorNormalAngle(int anchor) const {
  return ValidAnchor(anchor, "normal angle") ? m_normalAngles[static_cast<size_t>(anchor)] : 0.0f;
}

void BezierPath::SetAnchorNormalAngle(int anchor, float degrees) {
  if (!ValidAnchor(anchor, "normal angle")) return;
  m_normalAngles[static_cast<size_t>(anchor)] = degrees;
  NotifyChanged();
}

float BezierPath::GetAnchorScale(int anchor) const {
  return ValidAnchor(anchor, "scale") ? m_scales[static_cast<size_t>(anchor)] : 1.0f;
}

void BezierPath::SetAnchorScale(int anchor, float scale) {
  if (!ValidAnchor(anchor, "scale")) return;
  m_scales[static_cast<size_t>(anchor)] = scale;
  NotifyChanged();
}

int BezierPath::LoopIndex(int index) const {
  int n = NumPoints();
  // The remainder of a negative number is negative in C++, hence the added n: with 9 points, -1
  // becomes 8. The list must not be empty.
  return ((index % n) + n) % n;
}

// The tangent at an anchor bisects the directions to its neighbours, and each control arm is a
// fixed fraction of the distance to the neighbour on its side, so short segments get short arms
// and the curve stays tangent-continuous through every anchor.
void BezierPath::PlaceAutoControls(int anchorIndex) {
  const Vector3 anchor = m_points[static_cast<size_t>(anchorIndex)];
  // Points backwards along the path. With neighbours at (0, 0, 0) and (10, 0, 20) around an anchor
  // at (10, 0, 0), the sum is (-1, 0, -1) before normalising. At a fraction of 0.3 the incoming
  // arm is 3 long and the outgoing one 6.
  Vector3 dir;
  float neighbourDistance[2] = {0.0f, 0.0f};
  for (int side = 0; side < 2; ++side) {
    int neighbour = anchorIndex + (side == 0 ? -3 : 3);
    if (!m_closed && (neighbour < 0 || neighbour >= NumPoints())) continue;
    Vector3 offset = m_points[static_cast<size_t>(LoopIndex(neighbour))] - anchor;
    float d = offset.magnitude();
    neighbourDistance[side] = d;
    // A neighbour at the same place has no direction and would divide by zero.
    if (d > 0.0f) dir += (side == 0 ? offset : -offset) / d;
  }
  dir.Normalize();
  for (int side = 0; side < 2; ++side) {
    int control = anchorIndex + (side == 0 ? -1 : 1);
    if (!m_closed && (control < 0 || control >= NumPoints())) continue;
    float arm = neighbourDistance[side] * m_autoControlLength;
    m_points[static_cast<size_t>(LoopIndex(control))] = anchor + (side == 0 ? dir : -dir) * arm;
  }
}

// At the open ends there is only one neighbour; halfway towards the segment's other control
// keeps the end from kinking.
void BezierPath::PlaceEndControls() {
  if (m_closed || NumPoints() < 4) return;
  // Reads the inner control, so the automatic placement must have run first. With a single segment
  // the second assignment also uses the result of this one: anchors at 0 and 12 give controls 3.6
  // and 8.4, which become 4.2 and then 8.1.
  m_points[1] = (m_points[0] + m_points[2]) * 0.5f;
  size_t last = m_points.size() - 1;
  m_points[last - 1] = (m_points[last] + m_points[last - 2]) * 0.5f;
}

void BezierPath::PlaceAllAutoControls() {
  if (NumSegments() == 0) return;
  // Steps of three visit anchors only, in open and closed lists alike.
  for (int i = 0; i < NumPoints(); i += 3) PlaceAutoControls(i);
  PlaceEndControls();
}

void BezierPath::NotifyChanged() { m_changed.Raise(); }

}  // namespace engine
