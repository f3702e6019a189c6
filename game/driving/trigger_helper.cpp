#include "game/driving/trigger_helper.h"

#include "engine/physics/collider.h"

// Copies first: a handler may replace the very action that is running.
void TriggerHelper::OnTriggerEnter(engine::Collider& other) {
  if (Action a = OnTriggerEnterAction) a(other);
}

void TriggerHelper::OnTriggerStay(engine::Collider& other) {
  if (Action a = OnTriggerStayAction) a(other);
}

void TriggerHelper::OnTriggerExit(engine::Collider& other) {
  if (Action a = OnTriggerExitAction) a(other);
}
