#pragma once
// CamCol: the car's camera target. Its trigger collider meets the camera boxes of a level; each
// box's parent becomes the point the box camera rig glides to.
#include <functional>

#include "engine/core/channel.h"
#include "engine/runtime/component.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class CamCol : public engine::Script {
 public:
  // Per instance; the camera rig adds itself.
  engine::Channel<engine::Transform*> HitCamArea;

  void OnTriggerBegin(engine::Collider& other) override;
};
