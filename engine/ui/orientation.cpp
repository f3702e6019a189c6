/*
 * Keeps a registry of the existing OrientedPlacement components and, when the screen changes
 * shape, writes the matching RectPlacement into their rects. Constructor and destructor maintain
 * the registry, and FollowScreen returns early while the shape equals the last one it followed. A
 * placement created between shape changes therefore depends on its own Apply call.
 */
#include "engine/ui/orientation.h"

#include <algorithm>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// The live placements, so that following the screen walks them and not every object.
std::vector<OrientedPlacement*>& Live() {
  static std::vector<OrientedPlacement*> live;
  return live;
}
int s_followed = -1;  // the shape the last pass followed
}  // namespace

RectPlacement RectPlacement::Of(const RectTransform& rt) {
  return {rt.anchorMin,        rt.anchorMax, rt.pivot,
          rt.anchoredPosition, rt.sizeDelta, {rt.localScale().x, rt.localScale().y}};
}

void RectPlacement::ApplyTo(RectTransform& rt) const {
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = anchoredPosition;
  rt.sizeDelta = sizeDelta;
  // The placement stores no z scale, so the rect keeps its own.
  rt.SetLocalScale({scale.x, scale.y, rt.localScale().z});
}

OrientedPlacement::OrientedPlacement() { Live().push_back(this); }

OrientedPlacement::~OrientedPlacement() { std::erase(Live(), this); }

void OrientedPlacement::Apply(bool landscapeScreen) {
  m_applied = landscapeScreen ? 1 : 0;
  if (RectTransform* rt = sceneObject()->rectTransform()) (landscapeScreen ? landscape : portrait).ApplyTo(*rt);
}

bool OrientedPlacement::ScreenIsLandscape() {
  const Vector2 s = UI::screenSize();
  // A square screen counts as portrait.
  return s.x > s.y;
}

void OrientedPlacement::FollowScreen() {
  const int shape = ScreenIsLandscape() ? 1 : 0;
  if (shape == s_followed) return;
  s_followed = shape;
  // Placements already applied for this shape are skipped, which leaves rects moved since then
  // alone.
  for (OrientedPlacement* p : Live())
    if (p->m_applied != shape) p->Apply(shape == 1);
}

}  // namespace engine
