#pragma once
// ScrollView: drags a content rect inside a viewport. Released with speed, the content glides
// on (inertia) and slows by decelerationRate per second; past the edges it springs back
// (Elastic), stops hard (Clamped) or goes anywhere (Unrestricted). velocity is the content's
// speed in canvas units per second, also while dragging. onBeginDrag and onEndDrag report the
// user's drags so companions (a snapping carousel) can react.
#include "engine/core/vector2.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollView : public Script, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds the spring takes to settle, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second
  UIEvent<Vector2> onValueChanged;  // content's anchored position
  UIEvent<> onBeginDrag;
  UIEvent<> onEndDrag;

  bool executeAlways() const override { return true; }

  Vector2 velocity() const { return m_velocity; }
  void SetVelocity(Vector2 v) { m_velocity = v; }
  bool dragging() const { return m_dragging; }
  // 0..1 across the scrollable range (0 = left edge shown).
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  void StopMovement() { m_velocity = {0, 0}; }

  void OnCreate() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  unsigned pointerHooks() const override { return kInitializePotentialDrag | kBeginDrag | kDrag | kEndDrag; }
  void OnInitializePotentialDrag(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;

 private:
  RectTransform* ViewRect() const;
  // Content bounds and view bounds in the view's local space.
  void Bounds(Vector2& viewMin, Vector2& viewMax, Vector2& contentMin, Vector2& contentMax) const;
  // How far the content must move (per axis) to sit inside the view's limits after `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);

  Vector2 m_velocity;
  Vector2 m_pointerStart;
  Vector2 m_contentStart;
  Vector2 m_prevPosition;
  bool m_dragging = false;
};

}  // namespace engine
