#include "game/flow/crowd_characters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"

void RandomCharacterChooser::OnFirstFrame() {
  if (m_startActive) m_startActive->SetShown(false);
  if (!m_characters.empty()) {
    // Relies on Range excluding its upper bound: three characters give 0 to 2.
    const int pick = engine::Random::Range(0, static_cast<int>(m_characters.size()));
    if (engine::SceneObject* chosen = m_characters[static_cast<size_t>(pick)].get()) chosen->SetShown(true);
  }
  if (m_lookPoint) {
    engine::Vector3 dir = m_lookPoint->position() - transform()->position();
    // Without the height difference the group turns only about the vertical axis and stays
    // upright.
    dir.y = 0.0f;
    // A look point straight above or below gives no horizontal direction to turn to.
    if (dir.sqrMagnitude() > 1e-12f) transform()->SetRotation(engine::Quaternion::LookRotation(dir.normalized()));
  }
}

void ChararcterRandomAnimator::OnFirstFrame() {
  auto* animator = Get<engine::Animator>();
  if (!animator) {
    engine::Log::Warning("ChararcterRandomAnimator: no animator on " + sceneObject()->name());
    return;
  }
  animator->SetInteger("random", engine::Random::Range(0, kAnimationCount));
}

void CrowdCheer::CheerAll() {
  int i = 0;
  for (CrowdCheer* c : FindAll<CrowdCheer>()) {
    // Neighbours a fixed odd step apart in the delay range: staggered, yet the same every run.
    c->Cheer(std::fmod(static_cast<float>(i) * 0.37f, kMaxDelay));
    ++i;
  }
}

void CrowdCheer::Cheer(float delay) {
  if (!m_cheering) {
    m_restPosition = transform()->localPosition();
    if (engine::Transform* l = armLeft.get()) m_restLeft = l->localRotation();
    if (engine::Transform* r = armRight.get()) m_restRight = r->localRotation();
  }
  m_cheering = true;
  m_time = 0.0f;
  m_delay = std::isfinite(delay) ? std::clamp(delay, 0.0f, kMaxDelay) : 0.0f;
}

void CrowdCheer::OnFrame() {
  if (!m_cheering) return;
  m_time += engine::Time::deltaTime;
  const float t = m_time - m_delay;
  if (t < 0.0f) return;
  if (t >= kDuration) {
    Rest();
    return;
  }
  Pose(t);
}

void CrowdCheer::OnDisabled() {
  if (m_cheering) Rest();
}

void CrowdCheer::Pose(float t) {
  // Jumps as arcs off the ground; the last one lands exactly as the cheer ends.
  const float jumps = t * kJumpsPerSecond;
  const float last = std::floor(kDuration * kJumpsPerSecond);
  const float hop = jumps < last ? std::fabs(std::sin(engine::math::PI * jumps)) : 0.0f;
  transform()->SetLocalPosition(m_restPosition + engine::Vector3{0.0f, kJumpHeight * hop, 0.0f});

  const float up = std::min({1.0f, t / kArmTime, (kDuration - t) / kArmTime});
  const float wave = kArmWave * std::sin(engine::math::PI * 2.0f * kJumpsPerSecond * t);
  const float angle = up * (kArmRaise + wave);
  // The arms hang from the shoulders: turning about the forward axis swings them out and up.
  if (engine::Transform* l = armLeft.get()) l->SetLocalRotation(m_restLeft * engine::Quaternion::Euler(0, 0, -angle));
  if (engine::Transform* r = armRight.get()) r->SetLocalRotation(m_restRight * engine::Quaternion::Euler(0, 0, angle));
}

void CrowdCheer::Rest() {
  m_cheering = false;
  transform()->SetLocalPosition(m_restPosition);
  if (engine::Transform* l = armLeft.get()) l->SetLocalRotation(m_restLeft);
  if (engine::Transform* r = armRight.get()) r->SetLocalRotation(m_restRight);
}
