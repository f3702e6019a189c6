/*
 * Stores named parameters and runs the procedural animations that read them. Each frame OnFrame
 * finds the Animator on the same object and passes it to Animate with scaled time; without a
 * running Animator nothing moves. Both animations compute their pose from a remembered rest pose,
 * so errors do not build up.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
constexpr float kTwoPi = 6.2831853f;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = m_ints.find(name);
  return it == m_ints.end() ? 0 : it->second;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = m_bools.find(name);
  return it != m_bools.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = m_floats.find(name);
  return it == m_floats.end() ? 0.0f : it->second;
}
bool Animator::ConsumeTrigger(const std::string& name) { return m_triggers.erase(name) != 0; }

void ProceduralAnimation::OnFrame() {
  Animator* a = Get<Animator>();
  if (!a || !a->isRunning()) return;
  Animate(*a, Time::deltaTime * a->speed);
}

void TriggerPunch::Animate(Animator& animator, float dt) {
  if (animator.ConsumeTrigger(trigger)) {
    // A trigger during a punch restarts the timer but keeps the old rest scale; capturing the
    // wobbling scale would make the object drift in size.
    if (!playing()) m_restScale = transform()->localScale();
    m_active = true;
    m_elapsed = 0;
  }
  if (!m_active) return;
  m_elapsed += dt;
  if (m_elapsed >= duration || duration <= 0) {
    m_active = false;
    transform()->SetLocalScale(m_restScale);
    return;
  }
  float t = m_elapsed / duration;
  // Two full sine cycles fade linearly to zero. At t = 0.125 the sine is 1 and the wobble 0.875,
  // so a punch of 0.25 scales by about 1.22.
  float wobble = std::sin(t * kTwoPi * 2.0f) * (1.0f - t);
  transform()->SetLocalScale(m_restScale + Vector3::Scale(m_restScale, punch) * wobble);
}

void IdleMotion::Animate(Animator& animator, float dt) {
  if (!m_haveRest) {
    m_restPosition = transform()->localPosition();
    m_restEuler = transform()->localEulerAngles();
    m_haveRest = true;
  }
  m_time += dt;
  float s = std::sin(m_time * frequency * kTwoPi);
  Vector3 pos = m_restPosition, euler = m_restEuler;
  switch (animator.GetInteger(parameter)) {
    case 1: pos.y += amplitude * s; break;
    case 2: euler.z += amplitude * 100.0f * s; break;
    // The absolute value keeps the hop on one side of the rest height and gives two hops per
    // cycle.
    case 3: pos.y += amplitude * 2.0f * std::fabs(s); break;
    case 4: euler.y += m_time * frequency * 360.0f; break;
    default: break;
  }
  transform()->SetLocalPosition(pos);
  transform()->SetLocalEulerAngles(euler);
}

}  // namespace engine
