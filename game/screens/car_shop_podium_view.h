#pragma once
// CarShopPodiumView: one large car picture of the shop. It slides towards its target at a
// constant horizontal speed of maxDistance * speed units per second and lands on it exactly.
#include "engine/core/vector3.h"
#include "engine/render/sprite.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

#include <memory>

namespace engine {
class SceneObject;
class Image;
}  // namespace engine

class CarShopPodiumView : public engine::Script {
 public:
  // --- authored ---
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::SceneObject> _lockedObj;

  void SetStart(const engine::Vector3& point, float speed, float maxDistance);
  void SetTarget(const engine::Vector3& target) { _target = target; }
  void SetView(bool isLocked, std::shared_ptr<engine::Sprite> icon);
  void OnFrame() override;

  const engine::Vector3& target() const { return _target; }

 private:
  engine::Vector3 _target;
  float _speed = 5.0f;           // multiples of maxDistance per second
  float _maxDistance = 1400.0f;  // pixels; the shop passes the screen width
};
