#include "game/driving/coin_sparkles.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"

namespace {

const engine::Color kSparkColor{1.0f, 0.9f, 0.45f, 1.0f};
const engine::Color kFlashColor{1.0f, 0.97f, 0.8f, 0.85f};

// One pooled burst, quiet until played. Both parts add their light to what is behind them, so
// they glow over the road and the sky alike.
engine::ParticleSystem* MakeBurst(engine::Transform* parent, int index, const std::shared_ptr<engine::Material>& glow) {
  engine::SceneObject* go = engine::SceneObject::Create("Sparkle" + std::to_string(index), parent);
  go->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));  // the cone opens upwards
  auto* sparks = go->Add<engine::ParticleSystem>();
  sparks->main.playOnAwake = false;
  sparks->main.loop = false;
  sparks->main.duration = 0.6f;
  sparks->main.startLifetime = {0.3f, 0.55f};
  sparks->main.startSpeed = {2.5f, 5.5f};
  sparks->main.startSize = {0.18f, 0.34f};
  sparks->main.startColor = kSparkColor;
  sparks->main.gravityModifier = 0.7f;
  sparks->main.maxParticles = CoinSparkles::kSparks;
  sparks->emission.rateOverTime = 0.0f;
  sparks->emission.bursts = {{0.0f, CoinSparkles::kSparks}};
  sparks->shape.angle = 70.0f;
  sparks->shape.radius = 0.3f;
  sparks->overLifetime.colorEnabled = true;
  sparks->overLifetime.endColor = engine::Color{1.0f, 0.6f, 0.1f, 0.0f};
  sparks->overLifetime.sizeEnabled = true;
  sparks->overLifetime.endSizeMultiplier = 0.3f;
  sparks->material = glow;

  // The flash: one still dot that pops to twice its size as it fades.
  engine::SceneObject* flashGo = engine::SceneObject::Create("Flash", go->transform());
  auto* flash = flashGo->Add<engine::ParticleSystem>();
  flash->main.playOnAwake = false;
  flash->main.loop = false;
  flash->main.duration = 0.3f;
  flash->main.startLifetime = 0.22f;
  flash->main.startSpeed = 0.0f;
  flash->main.startSize = 1.1f;
  flash->main.startColor = kFlashColor;
  flash->main.maxParticles = 1;
  flash->emission.rateOverTime = 0.0f;
  flash->emission.bursts = {{0.0f, 1}};
  flash->shape.shape = engine::ParticleShape::Point;
  flash->overLifetime.colorEnabled = true;
  flash->overLifetime.endColor = engine::Color{1.0f, 0.95f, 0.7f, 0.0f};
  flash->overLifetime.sizeEnabled = true;
  flash->overLifetime.endSizeMultiplier = 2.4f;
  flash->material = glow;

  return sparks;
}

}  // namespace

void CoinSparkles::PlayAt(const engine::Vector3& position) {
  if (CoinSparkles* sparkles = Inst.get()) sparkles->Play(position);
}

void CoinSparkles::OnCreate() {
  Inst = this;
  m_pool.clear();
  const auto glow = engine::Material::Create(engine::ShaderKind::Additive);
  for (int i = 0; i < kPoolSize; ++i) m_pool.emplace_back(MakeBurst(transform(), i, glow));
}

void CoinSparkles::OnDestroyed() {
  if (Inst.get() == this) Inst.reset();
}

engine::ParticleSystem* CoinSparkles::burst(int index) const {
  return index >= 0 && index < poolSize() ? m_pool[static_cast<size_t>(index)].get() : nullptr;
}

engine::ParticleSystem* CoinSparkles::flash(int index) const {
  engine::ParticleSystem* sparks = burst(index);
  if (!sparks) return nullptr;
  for (engine::ParticleSystem* ps : sparks->FindAllInChildren<engine::ParticleSystem>(true))
    if (ps != sparks) return ps;
  return nullptr;
}

void CoinSparkles::Play(const engine::Vector3& position) {
  if (m_pool.empty()) return;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  // The least recently played burst: with every burst busy the oldest is nearly done anyway.
  engine::ParticleSystem* ps = m_pool[static_cast<size_t>(m_next)].get();
  m_next = (m_next + 1) % poolSize();
  if (!ps) return;
  ps->transform()->SetPosition(position);
  // Restart a burst still running from its last coin: a playing system would not fire it again.
  ps->Stop(true, false);
  ps->Play();
}
