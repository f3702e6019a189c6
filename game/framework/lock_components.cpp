/*
 * Each lock caches one local transform value on creation or on UpdateCached, and PerformLock
 * writes that value back, so a deliberate change must be followed by UpdateCached or the next
 * PerformLock undoes it.
 */
#include "game/framework/lock_components.h"

#include "engine/runtime/transform.h"

namespace Zestkit::Editing::Components {

PositionLock* PositionLock::UpdateCached() {
  Position = transform()->localPosition();
  return this;
}
void PositionLock::PerformLock() { transform()->SetLocalPosition(Position); }

RotationLock* RotationLock::UpdateCached() {
  Rotation = transform()->localEulerAngles();
  return this;
}
void RotationLock::PerformLock() { transform()->SetLocalEulerAngles(Rotation); }

ScaleLock* ScaleLock::UpdateCached() {
  Scale = transform()->localScale();
  return this;
}
void ScaleLock::PerformLock() { transform()->SetLocalScale(Scale); }

}  // namespace Zestkit::Editing::Components
