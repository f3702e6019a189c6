/*
 * Records where an object has been and turns that path into a ribbon facing the camera.
 * OnLateFrame ages and adds points in m_points, oldest first; AppendGeometry reads them in that
 * order for each camera pass. Ages run on m_clock, which sums the scaled frame time, so a paused
 * game keeps its trail.
 */
#include "engine/render/trail.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

Trail::Trail() { Renderer::EnsureHooks(); }

int Trail::layerOfSource() const { return sceneObject()->layer(); }

void Trail::Clear() { m_points.clear(); }

Vector3 Trail::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) return {};
  return m_points[static_cast<size_t>(i)].position;
}

void Trail::OnEnabled() { m_points.clear(); }

void Trail::OnLateFrame() {
  m_clock += Time::deltaTime;
  // A point whose age equals `time` stays. Expiry runs even when not emitting, which is what lets
  // the trail shrink away.
  m_points.erase(
      std::remove_if(m_points.begin(), m_points.end(), [&](const Point& p) { return m_clock - p.born > time; }),
      m_points.end());
  if (!emitting) return;
  Vector3 here = transform()->position();
  // Measured from the last stored point: at 0.04 units a frame and a spacing of 0.1, every third
  // frame adds one.
  if (m_points.empty() || Vector3::Distance(m_points.back().position, here) >= minVertexDistance) {
    m_points.push_back({here, m_clock});
  }
}

void Trail::AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats&) {
  ImmediateBatch batch;
  Vector3 eye = camera.transform()->position();
  size_t n = m_points.size();
  std::vector<ImmediateVertex> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    // 0 at the tail (oldest), 1 at the head.
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
    Vector3 p = m_points[i].position;
    // The last point has no successor and reuses the segment before it, which needs the two points
    // drawsNow() asks for.
    Vector3 along = (i + 1 < n ? m_points[i + 1].position - p : p - m_points[i - 1].position).normalized();
    Vector3 side = Vector3::Cross(along, (eye - p).normalized()).normalized();
    float w = (endWidth + (startWidth - endWidth) * t) * widthMultiplier * 0.5f;
    Color c = Color::Lerp(endColor, startColor, t);
    left[i] = {p - side * w, {t, 0}, c};
    right[i] = {p + side * w, {t, 1}, c};
  }
  for (size_t i = 0; i + 1 < n; ++i)
    for (const ImmediateVertex& v : {left[i], right[i], right[i + 1], left[i], right[i + 1], left[i + 1]})
      batch.vertices.push_back(v);
  batch.depth = pass.view.MultiplyPoint3x4(transform()->position()).z;
  pass.immediate.push_back(std::move(batch));
}

}  // namespace engine
