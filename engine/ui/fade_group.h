#pragma once
// FadeGroup: settings for a whole subtree. Alpha multiplies down the tree; a group that is not
// interactable disables every selectable below it; a group that does not block raycasts lets the
// pointer pass through its graphics to whatever lies beneath. ignoreParentGroups stops the
// inheritance from groups further up.
#include "engine/runtime/component.h"

namespace engine {

class Transform;

class FadeGroup : public Script {
 public:
  float alpha = 1.0f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  bool executeAlways() const override { return true; }

  // Effective values for an element, from the enabled groups on it and its parents.
  static float EffectiveAlpha(const Transform* t);
  static bool AllowsInteraction(const Transform* t);
  static bool AllowsRaycasts(const Transform* t);
};

}  // namespace engine
