#pragma once
// ColliderTriggerReporter2D: relays the 2D contacts of its object through events shared by every
// 2D reporter, each raised with the reporting object and the other collider's object.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"

namespace engine {
class SceneObject;
}

class ColliderTriggerReporter2D : public engine::Script {
 public:
  using ContactEvent = engine::Channel<engine::SceneObject*, engine::SceneObject*>;
  static inline ContactEvent CollisionEnterEvent;
  static inline ContactEvent CollisionExitEvent;
  static inline ContactEvent TriggerEnterEvent;
  static inline ContactEvent TriggerExitEvent;
  static inline ContactEvent TriggerStayEvent;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
};
