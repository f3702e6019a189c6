#pragma once
// ColliderTriggerReporter3D: relays the contacts of its object to listeners through its own
// events: collisions with the contact record, triggers with the other collider.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"

namespace engine {
class SceneObject;
}

class ColliderTriggerReporter3D : public engine::Script {
 public:
  engine::Channel<engine::SceneObject*, const engine::Collision&> CollisionEnterEvent;
  engine::Channel<engine::SceneObject*, const engine::Collision&> CollisionExitEvent;
  engine::Channel<engine::SceneObject*, engine::Collider&> TriggerEnterEvent;
  engine::Channel<engine::SceneObject*, engine::Collider&> TriggerExitEvent;
  engine::Channel<engine::SceneObject*, engine::Collider&> TriggerStayEvent;

  void OnContactBegin(const engine::Collision& collision) override;
  void OnContactEnd(const engine::Collision& collision) override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;
  void OnTriggerHold(engine::Collider& other) override;
};
