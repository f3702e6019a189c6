#pragma once
// BezierPath: a chain of cubic Bézier segments through authored anchors, open or closed, in full
// 3D. Points are stored as anchor, control, control, anchor, ... so anchor k is point 3·k. Each
// anchor carries a normal angle (degrees, turn of the path normal about the tangent) and a scale;
// the vertex path spreads both along the curve. Every edit raises `changed`.
#include <array>
#include <vector>

#include "engine/core/channel.h"
#include "engine/core/vector3.h"

namespace engine {

class BezierPath {
 public:
  enum class ControlMode {
    // Control points are placed from the neighbouring anchors and follow every anchor move.
    Automatic,
    // Control points stay where they were put; moving an anchor carries its own controls along.
    Free,
  };

  // Builds a path through `anchors` with automatic control points. Fewer than two anchors is
  // reported as an error; the path then keeps what it was given and has no segments.
  explicit BezierPath(const std::vector<Vector3>& anchors, bool isClosed = false);

  BezierPath(const BezierPath&) = delete;
  BezierPath& operator=(const BezierPath&) = delete;

  int NumPoints() const { return static_cast<int>(m_points.size()); }
  int NumAnchorPoints() const;
  int NumSegments() const;
  bool isClosed() const { return m_closed; }
  void SetClosed(bool closed);
  ControlMode controlMode() const { return m_mode; }
  void SetControlMode(ControlMode mode);
  // Length of a control arm as a fraction of the distance to the neighbouring anchor.
  float autoControlLength() const { return m_autoControlLength; }
  void SetAutoControlLength(float fraction);

  const Vector3& GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
  const std::vector<Vector3>& points() const { return m_points; }
  // The four points of one segment: anchor, control, control, next anchor.
  std::array<Vector3, 4> GetPointsInSegment(int segment) const;
  static bool IsAnchorPoint(int index) { return index % 3 == 0; }

  // Moves one point (anchors and controls counted together). In automatic mode a control point
  // cannot be moved on its own and the call is ignored. Out-of-range indices are logged.
  void MovePoint(int index, const Vector3& position, bool suppressNotification = false);

  float GetAnchorNormalAngle(int anchor) const;
  void SetAnchorNormalAngle(int anchor, float degrees);
  float GetAnchorScale(int anchor) const;
  void SetAnchorScale(int anchor, float scale);
  const std::vector<float>& anchorNormalAngles() const { return m_normalAngles; }
  const std::vector<float>& anchorScales() const { return m_scales; }

  // Raised after every edit (moves, angles, scales, mode changes).
  Channel<>& changed() { return m_changed; }

 private:
  int LoopIndex(int index) const;
  bool ValidAnchor(int anchor, const char* what) const;
  void PlaceAutoControls(int anchorIndex);
  void PlaceEndControls();
  void PlaceAllAutoControls();
  void NotifyChanged();

  std::vector<Vector3> m_points;
  std::vector<float> m_normalAngles;
  std::vector<float> m_scales;
  bool m_closed = false;
  ControlMode m_mode = ControlMode::Automatic;
  float m_autoControlLength = 0.3f;
  Channel<> m_changed;
};

}  // namespace engine
