/*
 * Rebuilds one gauge of the car shop on each call: the old segments go, the tier number is
 * written, and one segment per tier step is spread around the ring.
 */
#include "game/screens/shop_upgrade_view.h"

#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void ShopUpgradeView::SetView(const engine::Template& fillTemplate, int level, int minLevel, int maxLevel,
                              const engine::Color& color) {
  engine::Transform* parent = _parentFills.get();
  if (parent) {
    // At once rather than at the end of the frame: the new segments replace them in this call.
    std::vector<engine::Transform*> old(parent->children().begin(), parent->children().end());
    for (engine::Transform* child : old) engine::Object::DestroyNow(child->sceneObject());
  }
  if (engine::Text* label = _level.get()) label->SetText(std::to_string(level));
  const int n = maxLevel - minLevel;
  // By now the number is updated and the ring emptied, so a car without steps shows no stale
  // segments.
  if (n <= 0 || !parent || !fillTemplate.valid()) return;
  const int k = level - minLevel;
  const float share = 1.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    engine::SceneObject* segment = engine::Spawn(fillTemplate, parent);
    if (!segment) continue;
    engine::Image* image = segment->Get<engine::Image>();
    if (image) image->SetFillAmount(kSegmentShare * share);
    // Turns past the earlier slices plus half a gap, which centres the segment in its slice. With
    // n = 4 a slice is 90 degrees and a segment 81, so segment 1 sits at -90 - 4.5 = -94.5.
    const float angle = -(360.0f * share * static_cast<float>(i)) - (share - kSegmentShare * share) * 360.0f * 0.5f;
    segment->transform()->SetLocalEulerAngles({0.0f, 0.0f, angle});
    if (image && i < k) image->color = color;
  }
}
