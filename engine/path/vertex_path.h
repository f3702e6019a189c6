#pragma once
// VertexPath: a Bézier path sampled into a polyline, dense where the curve bends and sparse where
// it runs straight. Each vertex has a position, a unit tangent, a unit normal (a rotation-
// minimising frame turned by the interpolated anchor normal angle) and the interpolated anchor
// scale. Queries take a time (fraction of the length) or a distance (world units) and decide by
// their end script what happens outside 0 … 1.
#include <vector>

#include "engine/core/vector3.h"

namespace engine {

class BezierPath;

enum class EndOfPathInstruction { Loop, Reverse, Stop };

class VertexPath {
 public:
  // An empty path: length 0, every query answers zero (scale 1).
  VertexPath() = default;
  // maxAngleError: degrees of turn allowed between two vertices; minVertexSpacing: world units
  // below which no new vertex is placed whatever the turn.
  explicit VertexPath(const BezierPath& bezier, float maxAngleError = 0.3f, float minVertexSpacing = 0.01f);

  int NumPoints() const { return static_cast<int>(m_points.size()); }
  bool isClosed() const { return m_closed; }
  float length() const { return m_length; }

  const std::vector<Vector3>& localPoints() const { return m_points; }
  const std::vector<Vector3>& localTangents() const { return m_tangents; }
  const std::vector<Vector3>& localNormals() const { return m_normals; }
  const std::vector<float>& scales() const { return m_scales; }
  // Time (0 … 1) of each vertex.
  const std::vector<float>& times() const { return m_times; }
  const std::vector<float>& cumulativeLengthAtEachVertex() const { return m_cumulative; }

  Vector3 GetPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }

  Vector3 GetPointAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetPointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetDirection(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetDirectionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetNormal(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetNormalAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  float GetScaleAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  float GetScaleAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  Vector3 GetClosestPointOnPath(const Vector3& p) const;
  // Time (0 … 1) of the point of the path nearest to p.
  float GetClosestTimeOnPath(const Vector3& p) const;
  float GetClosestDistanceAlongPath(const Vector3& p) const;

 private:
  struct Span {
    int previous = 0;
    int next = 0;
    float percent = 0.0f;  // 0 at previous, 1 at next
  };
  float ToTime(float d) const { return m_length > 0.0f ? d / m_length : 0.0f; }
  Span SpanAtTime(float t, EndOfPathInstruction end) const;
  struct Closest {
    Vector3 point;
    int segment = 0;
    float along = 0.0f;
  };
  Closest FindClosest(const Vector3& p) const;

  std::vector<Vector3> m_points;
  std::vector<Vector3> m_tangents;
  std::vector<Vector3> m_normals;
  std::vector<float> m_scales;
  std::vector<float> m_times;
  std::vector<float> m_cumulative;
  float m_length = 0.0f;
  bool m_closed = false;
};

}  // namespace engine
