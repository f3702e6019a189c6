#pragma once
// Trail: a camera-facing ribbon along the recent path of its object. Points older than
// `time` seconds drop off the tail; while `emitting` is false no new points are added and the
// trail shrinks away.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/render/immediate.h"
#include "engine/runtime/component.h"

namespace engine {

class Trail : public Script, public ImmediateSource {
 public:
  Trail();
  bool executeAlways() const override { return true; }

  float time = 0.5f;        // seconds a point lives
  float startWidth = 0.3f;  // world units at the head
  float endWidth = 0.0f;    // at the tail
  float widthMultiplier = 1.0f;
  float minVertexDistance = 0.1f;  // world units between points
  bool emitting = true;
  Color startColor{1, 1, 1, 0.8f};
  Color endColor{1, 1, 1, 0};

  void Clear();
  int positionCount() const { return static_cast<int>(m_points.size()); }
  Vector3 GetPosition(int i) const;

  void OnEnabled() override;
  void OnLateFrame() override;
  void AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats& stats) override;
  bool drawsNow() const override { return !isDestroying() && isRunning() && m_points.size() >= 2; }
  int layerOfSource() const override;

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  std::vector<Point> m_points;
  float m_clock = 0;
};

}  // namespace engine
