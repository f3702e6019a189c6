/*
 * Forwards each physics callback straight to the channel of the same kind, putting the reporter's
 * own object first so that a handler shared by several reporters can tell them apart. Nothing is
 * stored, filtered or counted here, so repeated contacts raise repeated events.
 */
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/runtime/scene_object.h"
#include "game/components/collider_trigger_reporter_2d.h"
#include "game/components/collider_trigger_reporter_3d.h"

// The contact record goes out by reference, so a listener that needs it after the call should copy
// the values it wants.
void ColliderTriggerReporter3D::OnContactBegin(const engine::Collision& collision) {
  CollisionEnterEvent.Raise(sceneObject(), collision);
}
void ColliderTriggerReporter3D::OnContactEnd(const engine::Collision& collision) {
  CollisionExitEvent.Raise(sceneObject(), collision);
}
void ColliderTriggerReporter3D::OnTriggerBegin(engine::Collider& other) {
  TriggerEnterEvent.Raise(sceneObject(), other);
}
void ColliderTriggerReporter3D::OnTriggerEnd(engine::Collider& other) { TriggerExitEvent.Raise(sceneObject(), other); }
void ColliderTriggerReporter3D::OnTriggerHold(engine::Collider& other) { TriggerStayEvent.Raise(sceneObject(), other); }

// The 2D channels are static: a listener interested in one object has to compare the first
// argument itself.
void ColliderTriggerReporter2D::OnCollisionEnter2D(const engine::Collision2D& collision) {
  CollisionEnterEvent.Raise(sceneObject(), collision.sceneObject);
}
void ColliderTriggerReporter2D::OnCollisionExit2D(const engine::Collision2D& collision) {
  CollisionExitEvent.Raise(sceneObject(), collision.sceneObject);
}
void ColliderTriggerReporter2D::OnTriggerEnter2D(engine::Collider2D& other) {
  TriggerEnterEvent.Raise(sceneObject(), other.sceneObject());
}
void ColliderTriggerReporter2D::OnTriggerExit2D(engine::Collider2D& other) {
  TriggerExitEvent.Raise(sceneObject(), other.sceneObject());
}
void ColliderTriggerReporter2D::OnTriggerStay2D(engine::Collider2D& other) {
  TriggerStayEvent.Raise(sceneObject(), other.sceneObject());
}
