#pragma once
// TriggerHelper: forwards the trigger contacts of the collider on its object to callbacks set by
// code, so that one car can tell its finish volume from its crash volume.
#include <functional>

#include "engine/runtime/component.h"

namespace engine {
class Collider;
}

class TriggerHelper : public engine::Script {
 public:
  using Action = std::function<void(engine::Collider&)>;

  Action OnTriggerEnterAction;
  Action OnTriggerStayAction;
  Action OnTriggerExitAction;

  void SetOnTriggerEnterAction(Action action) { OnTriggerEnterAction = std::move(action); }
  void SetOnTriggerStayAction(Action action) { OnTriggerStayAction = std::move(action); }
  void SetOnTriggerExitAction(Action action) { OnTriggerExitAction = std::move(action); }

  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerHold(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;
};
