/*
 * Reports the parent of a "CamBox" collider when the camera target enters it, and ignores other
 * colliders.
 */
#include "game/driving/cam_col.h"

#include "engine/physics/collider.h"
#include "engine/runtime/scene_object.h"

void CamCol::OnTriggerBegin(engine::Collider& other) {
  if (!other.HasTag("CamBox")) return;
  HitCamArea.Raise(other.transform()->parent());
}
