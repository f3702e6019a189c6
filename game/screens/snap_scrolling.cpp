/*
 * Init measures the content x at which each panel rests; OnFrame then compares the content's
 * present x with those, reports the nearest panel and eases towards it. MoveToPan instead tweens
 * to a chosen panel and holds OnFrame off through _isManualSelect until it completes. Before Init
 * neither does anything, as both need the stored content.
 */
#include "game/screens/snap_scrolling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/scroll_view.h"

using engine::Vector2;

float SnapScrolling::RestPosition(const engine::RectTransform& content, int index) const {
  const engine::Vector3 p = content.GetChild(index)->localPosition();
  auto* view = dynamic_cast<engine::RectTransform*>(content.parent());
  if (!keepEdgesInView || !view) return -p.x;
  // All in the view's local space: the content's pivot sits at ref + anchored x.
  const engine::Rect v = view->rect();
  const float ref =
      v.x + v.width * (content.anchorMin.x + (content.anchorMax.x - content.anchorMin.x) * content.pivot.x);
  const engine::Rect c = content.rect();
  const float atLeftEdge = v.x - ref - c.x;
  // A strip shorter than the view would put the right limit above the left one; min makes both
  // equal, which gives std::clamp a valid range and holds the strip left.
  const float atRightEdge = std::min(atLeftEdge, v.x + v.width - ref - c.x - c.width);
  float panelCentre = p.x;
  if (auto* panel = dynamic_cast<engine::RectTransform*>(content.GetChild(index))) {
    const engine::Rect r = panel->rect();
    panelCentre += r.x + r.width * 0.5f;
  }
  // For a view 300 wide and a strip 1000 wide with left anchor and pivot, the range is -700 to 0:
  // panel centres at 50, 500 and 950 want 100, -350 and -800 and get 0, -350 and -700.
  const float centred = v.x + v.width * 0.5f - ref - panelCentre;
  return std::clamp(centred, atRightEdge, atLeftEdge);
}

void SnapScrolling::Init(engine::RectTransform* content, std::function<void(int)> actionSelectId, int id) {
  m_onSelectId = std::move(actionSelectId);
  m_selectedPanID = id;
  m_contentRect = content;
  m_pansPos.clear();
  if (content) {
    for (int i = 0; i < content->childCount(); ++i)
      m_pansPos.push_back(Vector2{RestPosition(*content, i), -content->GetChild(i)->localPosition().y});
    if (id >= 0 && id < static_cast<int>(m_pansPos.size())) m_contentVector.x = m_pansPos[static_cast<size_t>(id)].x;
    content->anchoredPosition = m_contentVector;
  }
  _isInited = true;
}

void SnapScrolling::MoveToPan(int id) {
  engine::RectTransform* content = m_contentRect.get();
  if (!content || id < 0 || id >= static_cast<int>(m_pansPos.size())) return;
  m_selectedPanID = id;
  // Set before the tween starts, so that OnFrame neither pulls against it nor reports the panels
  // passed on the way.
  _isManualSelect = true;
  engine::Ref<SnapScrolling> self = this;
  engine::Ref<engine::RectTransform> rect = content;
  engine::Tweens::To([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                     [rect](float x) {
                       if (engine::RectTransform* r = rect.get()) r->anchoredPosition.x = x;
                     },
                     m_pansPos[static_cast<size_t>(id)].x, kMoveSeconds)
      .SetTarget(content)
      .OnComplete([self] {
        if (SnapScrolling* s = self.get()) s->_isManualSelect = false;
      });
}

void SnapScrolling::Scrolling(bool scroll) {
  isScrolling = scroll;
  // Lets the release fling; OnFrame turns inertia off again once the content is slow or past an
  // end.
  if (scroll)
    if (engine::ScrollView* view = scrollRect.get()) view->inertia = true;
}

void SnapScrolling::OnFrame() {
  if (_isManualSelect || !_isInited) return;
  engine::RectTransform* content = m_contentRect.get();
  if (!content || m_pansPos.empty()) return;
  engine::ScrollView* view = scrollRect.get();

  const float x = content->anchoredPosition.x;
  // Positions fall from first to last panel, as the content moves left to show later ones; at or
  // past either end the fling is stopped.
  if (!isScrolling && view && (x >= m_pansPos.front().x || x <= m_pansPos.back().x)) view->inertia = false;

  float best = std::numeric_limits<float>::max();
  const int panels = std::min(content->childCount(), static_cast<int>(m_pansPos.size()));
  const int selected = m_selectedPanID;
  for (int j = 0; j < panels; ++j) {
    const float d = std::fabs(x - m_pansPos[static_cast<size_t>(j)].x);
    // Panels held at one rest position by the edges tie exactly; the one the player chose stays.
    if (d < best || (keepEdgesInView && d == best && j == selected)) {
      m_selectedPanID = j;
      best = d;
    }
  }
  if (m_onSelectId) m_onSelectId(m_selectedPanID);

  const float v = view ? std::fabs(view->velocity().x) : 0.0f;
  if (v < kSnapVelocity && !isScrolling && view) view->inertia = false;
  // A drag or fast fling has reported its nearest panel above but is not pulled yet.
  if (v > kSnapVelocity || isScrolling) return;

  // The fixed step rather than the frame time keeps the pull per frame the same at any rate.
  const float eased = engine::math::SmoothStep(x, m_pansPos[static_cast<size_t>(m_selectedPanID)].x,
                                               snapSpeed * engine::Time::fixedDeltaTime);
  m_contentVector.x = eased;
  content->anchoredPosition = Vector2{m_contentVector.x, m_contentVector.y};
}
