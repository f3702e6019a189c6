/*
 * Moves a content rect inside a viewport by dragging, gliding and springing back. The drag
 * handlers place the content from the positions recorded at the start of the drag, while
 * OnLateFrame measures speed during a drag and moves the content after it. Both use
 * CalculateOffset, which compares the rectangles from Bounds, to find how far the content is past
 * an edge, and both write through SetContentAnchoredPosition, which notifies listeners.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Distance a rubber band gives for dragging `overStretch` past the edge of a view of viewSize.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly towards viewSize: in a view of 100, pulling 100 past the edge gives
  // about 35.5.
  return (1.0f - 1.0f / ((std::fabs(overStretch) * 0.55f / viewSize) + 1.0f)) * viewSize * math::Sign(overStretch);
}

}  // namespace

void ScrollView::OnCreate() { UI::EnsureHooks(); }

void ScrollView::OnDisabled() {
  // Later OnDrag calls are ignored until a new OnBeginDrag.
  m_dragging = false;
  m_velocity = {0, 0};
}

RectTransform* ScrollView::ViewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return sceneObject()->rectTransform();
}

// Content corners go through world space into the view's local space, so scale and rotation are
// accounted for. Callers must have checked that content is set.
void ScrollView::Bounds(Vector2& vmin, Vector2& vmax, Vector2& cmin, Vector2& cmax) const {
  const RectTransform* view = ViewRect();
  const RectTransform* c = content.get();
  const Rect vr = view->rect();
  vmin = vr.min();
  vmax = vr.max();
  Vector3 corners[4];
  UI::GetWorldCorners(*c, corners);
  cmin = {math::Infinity, math::Infinity};
  cmax = {-math::Infinity, -math::Infinity};
  for (const Vector3& w : corners) {
    const Vector3 l = view->InverseTransformPoint(w);
    cmin = {std::min(cmin.x, l.x), std::min(cmin.y, l.y)};
    cmax = {std::max(cmax.x, l.x), std::max(cmax.y, l.y)};
  }
  // Content smaller than the view keeps its place relative to its pivot, as if it filled the view.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = (vmax[axis] - vmin[axis]) - (cmax[axis] - cmin[axis]);
    // Example: content 60 wide with pivot x 0 in a view of 100 has an excess of 40, all added on
    // the right, so resting at the left edge counts as in place.
    if (excess > 0) {
      const float pivot = c->pivot[axis];
      cmin[axis] -= excess * pivot;
      cmax[axis] += excess * (1.0f - pivot);
    }
  }
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Vector2 vmin, vmax, cmin, cmax;
  Bounds(vmin, vmax, cmin, cmax);
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    const float lo = cmin[axis] + delta[axis], hi = cmax[axis] + delta[axis];
    // Example: for a view from 0 to 100 and content from 0 to 300, a delta of 20 puts the low edge
    // at 20, and the offset is -20.
    if (lo > vmin[axis])
      offset[axis] = vmin[axis] - lo;
    else if (hi < vmax[axis])
      offset[axis] = vmax[axis] - hi;
  }
  return offset;
}

void ScrollView::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  // A locked axis keeps its current value, whatever the caller computed.
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  if (p == c->anchoredPosition) return;
  c->anchoredPosition = p;
  // The layout is applied before listeners hear of the new position.
  c->ApplyLayout();
  onValueChanged.Invoke(p);
}

// Pressing the view stops a glide at once, before any drag begins.
void ScrollView::OnInitializePotentialDrag(PointerEvent&) { m_velocity = {0, 0}; }

void ScrollView::OnBeginDrag(PointerEvent& e) {
  if (!content || !isRunning()) return;
  m_pointerStart = UI::ScreenPointToLocalPoint(*ViewRect(), e.position);
  m_contentStart = content->anchoredPosition;
  m_dragging = true;
  onBeginDrag.Invoke();
}

void ScrollView::OnDrag(PointerEvent& e) {
  if (!m_dragging || !content || !isRunning()) return;
  const Vector2 cursor = UI::ScreenPointToLocalPoint(*ViewRect(), e.position);
  // Computed from the start of the drag and not added up per event, so the content does not drift
  // from the pointer.
  Vector2 position = m_contentStart + (cursor - m_pointerStart);
  // Bounds measures the content where it is now, so the delta is relative to its current position.
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Rect vr = ViewRect()->rect();
    const float sizes[2] = {vr.width, vr.height};
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], sizes[axis]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEvent&) {
  if (!m_dragging) return;
  m_dragging = false;
  onEndDrag.Invoke();
}

void ScrollView::OnLateFrame() {
  RectTransform* c = content.get();
  if (!c) return;
  // Real time: a paused game (time scale 0) still scrolls its menus.
  const float dt = Time::unscaledDeltaTime;
  if (dt <= 0) return;
  const Vector2 offset = CalculateOffset({0, 0});
  // Content at rest within its limits is left alone.
  if (!m_dragging && (!(offset == Vector2{0, 0}) || !(m_velocity == Vector2{0, 0}))) {
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = m_velocity[axis];
        // SmoothDamp updates speed, which is carried to the next frame. Speeds below 1 unit per
        // second become zero, here and in the glide, so the motion comes to an end.
        position[axis] = math::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        m_velocity[axis] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 100 falls to about 36.7 after half a second, in however many frames.
        m_velocity[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(m_velocity[axis]) < 1) m_velocity[axis] = 0;
        position[axis] += m_velocity[axis] * dt;
      } else {
        m_velocity[axis] = 0;
      }
    }
    // Moves the content back to the edge if this frame's step went past it.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition);
    SetContentAnchoredPosition(position);
  }
  if (m_dragging && inertia) {
    const Vector2 now = (c->anchoredPosition - m_prevPosition) * (1.0f / dt);
    // Blends towards this frame's speed instead of taking it over: at dt 0.02 the new value weighs
    // 20%. One uneven frame does not decide the glide, and holding still before release lets the
    // speed fade.
    m_velocity = Vector2::Lerp(m_velocity, now, dt * 10.0f);
  }
  if (!horizontal) m_velocity.x = 0;
  if (!vertical) m_velocity.y = 0;
  // Recorded on frames without a drag too, so the first measurement of a drag does not span the
  // time since the previous one.
  m_prevPosition = c->anchoredPosition;
}

float ScrollView::horizontalNormalizedPosition() const {
  if (!content) return 0;
  Vector2 vmin, vmax, cmin, cmax;
  Bounds(vmin, vmax, cmin, cmax);
  const float range = (cmax.x - cmin.x) - (vmax.x - vmin.x);
  // Nothing to scroll, so the answer is just one of the two ends.
  if (range <= 0) return cmin.x > vmin.x ? 1.0f : 0.0f;
  // Example: for a view from 0 to 100 and content from -50 to 250, the range is 200 and the result
  // 0.25.
  return (vmin.x - cmin.x) / range;
}

void ScrollView::SetHorizontalNormalizedPosition(float v) {
  if (!content) return;
  Vector2 vmin, vmax, cmin, cmax;
  Bounds(vmin, vmax, cmin, cmax);
  const float range = (cmax.x - cmin.x) - (vmax.x - vmin.x);
  if (range <= 0) return;
  // The inverse of the getter: in that example v = 0.5 wants the left edge at -100, so the content
  // moves by -50. Values outside 0..1 are not limited and place the content past its edges.
  const float target = vmin.x - v * range;  // desired cmin.x
  Vector2 p = content->anchoredPosition;
  p.x += target - cmin.x;
  SetContentAnchoredPosition(p);
}

}  // namespace engine
