/*
 * Implements a smoothed follower, a switch that shows listed objects on creation, and a shared
 * instance reference.
 */
#include "game/components/motion_helpers.h"

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using engine::Vector3;

void ChildLerper::Reset() {
  curPos = transform()->position();
  curForward = transform()->forward();
}

void ChildLerper::OnFrame() {
  if (!child) return;
  const float dt = engine::Time::deltaTime;
  // Eases from the stored curPos rather than the child's own position, which the parent's movement
  // may already have changed. At factor 10 and 0.02 s it closes a fifth of the gap.
  curPos = Vector3::Lerp(curPos, transform()->position(), LerpFactor * dt);
  child->SetPosition(curPos);
  if (!LerpRot) {
    child->SetForward(transform()->forward());
    return;
  }
  curForward = Vector3::Lerp(curForward, transform()->forward(), RotLerpFactor * dt);
  // A zero direction (before Reset, or exactly opposite facings meeting) has no rotation.
  if (curForward.sqrMagnitude() > 1e-12f) child->SetForward(curForward);
}

void ChildrenEnabler::OnCreate() {
  for (auto& go : ObjectsToEnable)
    if (go) go->SetShown(true);
}

void TimeEffectManager::OnCreate() { Inst = this; }
