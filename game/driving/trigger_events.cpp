#include "game/driving/trigger_events.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"

namespace {
constexpr float kDestroyDelay = 3.0f;  // seconds of game time after the pickup
}  // namespace

void TriggerEvents::OnTriggerBegin(engine::Collider& other) {
  if (_isTriggered) return;
  engine::RigidBody* body = other.attachedRigidBody();
  if (!body) return;
  for (const std::string& tag : tagMask) {
    if (!body->HasTag(tag)) continue;
    _isTriggered = true;
    Object::Destroy(sceneObject(), kDestroyDelay);
    // Copies: an effect may change the relay's handlers while they run.
    const auto effects = TriggerEnter;
    for (const auto& effect : effects)
      if (effect) effect();
    if (auto collect = CoinCollect) collect();
    return;
  }
}
