#pragma once
// UpgradeAnimatorRelay: hands the upgrade triggers set on the car's root animator to the animator
// of the car's body, whose punch animations play them. The body scales, never the root, so the
// car's colliders keep their size.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Animator;
}

class UpgradeAnimatorRelay : public engine::Script {
 public:
  static constexpr const char* kTriggers[] = {"powerUpgrade", "gripUpgrade", "steerUpgrade"};

  engine::Ref<engine::Animator> bodyAnimator;
  void OnFrame() override;
};
