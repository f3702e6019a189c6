#include "engine/physics/collider.h"
#include "engine/runtime/game_object.h"
#include "game/components/collider_trigger_reporter_3d.h"

void ColliderTriggerReporter3D::OnCollisionEnter(const engine::Collision& collision) {
  CollisionEnterEvent.Raise(gameObject(), collision);
}
void ColliderTriggerReporter3D::OnCollisionExit(const engine::Collision& collision) {
  CollisionExitEvent.Raise(gameObject(), collision);
}
void ColliderTriggerReporter3D::OnTriggerEnter(engine::Collider& other) { TriggerEnterEvent.Raise(gameObject(), other); }
void ColliderTriggerReporter3D::OnTriggerExit(engine::Collider& other) { TriggerExitEvent.Raise(gameObject(), other); }
void ColliderTriggerReporter3D::OnTriggerStay(engine::Collider& other) { TriggerStayEvent.Raise(gameObject(), other); }
