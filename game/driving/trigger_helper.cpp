#include "game/driving/trigger_helper.h"

#include "engine/physics/collider.h"

// Copies first: a handler may replace the very action that is running.
void TriggerHelper::OnTriggerBegin(engine::Collider& other) {
  if (Action a = OnTriggerEnterAction) a(other);
}

void TriggerHelper::OnTriggerHold(engine::Collider& other) {
  if (Action a = OnTriggerStayAction) a(other);
}

void TriggerHelper::OnTriggerEnd(engine::Collider& other) {
  if (Action a = OnTriggerExitAction) a(other);
}
