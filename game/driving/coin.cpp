/*
 * Spins the coin until a collider with a TriggerHelper touches it, then runs a one-time pickup.
 * The pickup disables the collider, starts the turn, lift and scale tweens together, plays
 * sparkles, calls CoinCollectAction and hides the object after a delay.
 */
#include "game/driving/coin.h"

#include "engine/physics/collider.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/driving/coin_sparkles.h"
#include "game/driving/trigger_helper.h"

using engine::Ease;
using engine::Vector3;

void Coin::OnFirstFrame() { m_collider = Get<engine::Collider>(); }

void Coin::OnFrame() {
  if (m_isCollected) return;
  transform()->Rotate(Vector3::up(), kSpinSpeed * engine::Time::deltaTime, engine::Space::Self);
}

void Coin::OnTriggerBegin(engine::Collider& other) {
  // Only the car's relays collect; a tumbling prop passes through.
  if (m_isCollected || !other.Get<TriggerHelper>()) return;
  m_isCollected = true;
  // A trigger may arrive before OnFirstFrame has cached the collider.
  if (!m_collider) m_collider = Get<engine::Collider>();
  if (m_collider) m_collider->SetEnabled(false);

  engine::Transform* t = transform();
  // Minus 720 degrees is two full turns; FastBeyond360 keeps them, where a shortest-path rotation
  // would see no change.
  engine::RotateTo(t, {0, -720.0f, 0}, kCollectTime, engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::InSine);
  engine::MoveTo(t, Vector3::up() * 5.0f, kCollectTime).SetRelative().SetEase(Ease::Linear);
  // A small pop before it shrinks away: the pickup reads at a glance.
  engine::Tweens::CreateSequence()
      .Append(engine::ScaleTo(t, t->localScale() * kPopScale, kPopTime).SetEase(Ease::OutQuad))
      .Append(engine::ScaleTo(t, Vector3::zero(), kCollectTime - kPopTime).SetEase(Ease::Linear))
      .SetTarget(this);
  CoinSparkles::PlayAt(t->position());

  // Calls a copy, so the handler may replace CoinCollectAction while running.
  if (auto action = CoinCollectAction) action();

  engine::Ref<engine::SceneObject> self = sceneObject();
  engine::Tweens::After(
      kDeactivateDelay,
      [self] {
        if (self) self->SetShown(false);
      },
      true)
      .SetTarget(this);
}
