#include "game/screens/car_shop_podium_view.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/image.h"

void CarShopPodiumView::SetStart(const engine::Vector3& point, float speed, float maxDistance) {
  transform()->SetPosition(point);
  _target = point;
  _speed = speed;
  _maxDistance = maxDistance;
}

void CarShopPodiumView::SetView(bool isLocked, std::shared_ptr<engine::Sprite> icon) {
  if (engine::SceneObject* lock = _lockedObj.get()) lock->SetShown(isLocked);
  if (engine::Image* image = _icon.get()) image->sprite = std::move(icon);
}

void CarShopPodiumView::OnFrame() {
  const engine::Vector3 current = transform()->position();
  const float dx = std::fabs(current.x - _target.x);
  if (dx == 0.0f && current == _target) return;
  // The fraction shrinks as the remaining distance grows, so the speed is constant; with no
  // horizontal distance left the factor is infinite and clamps to a landing.
  const float factor = dx > 0.0f ? engine::math::Clamp01(_maxDistance / dx * _speed * engine::Time::deltaTime) : 1.0f;
  transform()->SetPosition(engine::Vector3::Lerp(current, _target, factor));
}
