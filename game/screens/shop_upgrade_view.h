#pragma once
// ShopUpgradeView: one radial gauge of the car shop: the tier number and one ring segment per
// tier step of the car, the reached ones coloured.
#include "engine/core/color.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
class Transform;
struct Template;
}  // namespace engine

class ShopUpgradeView : public engine::Script {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _level;
  engine::Ref<engine::Transform> _parentFills;

  // Each segment covers this share of its slice of the circle; the rest is the gap.
  static constexpr float kSegmentShare = 0.9f;

  // `fillTemplate` builds one segment: a radially filled image on its root.
  void SetView(const engine::Template& fillTemplate, int level, int minLevel, int maxLevel, const engine::Color& color);
};
