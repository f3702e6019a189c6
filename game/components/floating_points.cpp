/*
 * Runs a pooled label through one showing. ShowPoints stamps the time and sets alpha to 1, then
 * OnFrame moves and fades the label until alpha reaches 0 and it is despawned. Alpha doubles as
 * the running flag, so OnFrame does nothing for a label at 0.
 */
#include "game/components/floating_points.h"

#include <string>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/text.h"
#include "game/components/object_pool.h"

namespace math = engine::math;
using engine::Time;

void FloatingPoints::OnCreate() {
  if (!text) text = FindInChildren<engine::Text>(true);
}

void FloatingPoints::Init() {
  alpha = 0.0f;
  points = 0;
  if (engine::Text* t = text.get()) t->color = color;
}

void FloatingPoints::ShowPoints(int p) {
  showPointTime = Time::time;
  points = p;
  if (engine::Text* t = text.get()) t->SetText("+" + std::to_string(p));
  SetAlpha(1.0f);
}

void FloatingPoints::SetAlpha(float a) {
  alpha = a;
  if (engine::Text* t = text.get()) t->color = engine::Color(color.r, color.g, color.b, a);
}

void FloatingPoints::OnFrame() {
  if (alpha <= 0.0f) return;
  transform()->SetPosition(transform()->position() + speed * Time::deltaTime);
  // A zero lifetime is over at once rather than a division by zero.
  const float age = Time::time - showPointTime;
  // With lifeTime 2 and age 0.5 the alpha is 0.75; a longer age clamps to 0.
  SetAlpha(lifeTime > 0.0f ? 1.0f - math::Clamp01(age / lifeTime) : 0.0f);
  if (alpha > 0.0f) return;
  SetAlpha(0.0f);
  points = 0;
  if (engine::Text* t = text.get()) t->SetText("+0");
  ObjectPool::Despawn(sceneObject());
}
