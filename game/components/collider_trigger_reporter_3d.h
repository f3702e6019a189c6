#pragma once
// ColliderTriggerReporter3D: relays the contacts of its object to listeners through its own
// events: collisions with the contact record, triggers with the other collider.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"

namespace engine {
class GameObject;
}

class ColliderTriggerReporter3D : public engine::Behaviour {
 public:
  engine::Channel<engine::GameObject*, const engine::Collision&> CollisionEnterEvent;
  engine::Channel<engine::GameObject*, const engine::Collision&> CollisionExitEvent;
  engine::Channel<engine::GameObject*, engine::Collider&> TriggerEnterEvent;
  engine::Channel<engine::GameObject*, engine::Collider&> TriggerExitEvent;
  engine::Channel<engine::GameObject*, engine::Collider&> TriggerStayEvent;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
};
