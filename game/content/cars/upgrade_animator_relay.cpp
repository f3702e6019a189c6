/*
 * Polls the root animator each frame and passes its upgrade triggers on.
 */
#include "game/content/cars/upgrade_animator_relay.h"

#include "engine/render/animator.h"
#include "engine/runtime/scene_object.h"

void UpgradeAnimatorRelay::OnFrame() {
  auto* root = Get<engine::Animator>();
  engine::Animator* body = bodyAnimator.get();
  // Leaves before consuming, so no trigger is lost without a body.
  if (!root || !body) return;
  for (const char* trigger : kTriggers)
    if (root->ConsumeTrigger(trigger)) body->SetTrigger(trigger);
}
