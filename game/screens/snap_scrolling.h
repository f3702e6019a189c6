#pragma once
// SnapScrolling: sits beside a horizontal scroll view and brings its content to rest on one of
// its panels (the content's children). While the user drags the content moves freely; once the
// drag is over and the content has slowed below 400 units per second (or passed either end) it
// eases onto the nearest panel. Every frame that code is not moving it, it reports the nearest
// panel's index. The panel count must not change after Init.
//
// A panel's rest position centres it in the view. With keepEdgesInView (a strip of small cards)
// the rest positions are held inside the content's ends instead: the strip starts at its left
// edge, never shows empty space beside its first or last card while it could show cards, and a
// strip shorter than the view stays at its left. Panels that share a rest position then tie, and
// a tie keeps the panel already selected.
#include <functional>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class RectTransform;
class ScrollView;
}  // namespace engine

class SnapScrolling : public engine::Script {
 public:
  // Controllers
  float snapSpeed = 0.0f;  // 0..20; per frame the pull covers snapSpeed * fixed step of the way
  bool keepEdgesInView = false;
  // Other Objects
  engine::Ref<engine::ScrollView> scrollRect;

  bool isScrolling = false;      // the user drags the view
  bool _isManualSelect = false;  // a MoveToPan tween runs

  // Velocity (canvas units per second) below which a released fling stops and snaps.
  static constexpr float kSnapVelocity = 400.0f;
  static constexpr float kMoveSeconds = 0.5f;

  // Call once all panels exist and are laid out (the content sized, its parent being the view);
  // jumps straight to panel `id`.
  void Init(engine::RectTransform* content, std::function<void(int)> actionSelectId, int id);
  void MoveToPan(int id);
  // Driven by the scroll view's begin-drag (true) and end-drag (false).
  void Scrolling(bool scroll);

  void OnFrame() override;

  int selectedPanID() const { return m_selectedPanID; }
  bool isInited() const { return _isInited; }
  const std::vector<engine::Vector2>& pansPos() const { return m_pansPos; }

 private:
  std::vector<engine::Vector2> m_pansPos;
  engine::Ref<engine::RectTransform> m_contentRect;
  engine::Vector2 m_contentVector;
  // The content's anchored x that brings panel `index` to rest.
  float RestPosition(const engine::RectTransform& content, int index) const;

  int m_selectedPanID = 0;
  bool _isInited = false;
  std::function<void(int)> m_onSelectId;
};
