/*
 * Ties a joint component's lifetime to its registration in the physics world. The world works on
 * the JointState owned here, so the state is removed before it is freed.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/physics/bullet_world.inc"

namespace engine {

ConfigurableJoint::ConfigurableJoint() : m_state(std::make_unique<JointState>()) { m_state->owner = this; }

ConfigurableJoint::~ConfigurableJoint() {
  if (m_state->registered) World::Get().RemoveJoint(m_state.get());
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  m_connectedBody = body;
  Apply();
}

void ConfigurableJoint::SetAnchor(const Vector3& a) {
  m_anchor = a;
  Apply();
}

void ConfigurableJoint::SetConnectedAnchor(const Vector3& a) { m_connectedAnchor = a; }

void ConfigurableJoint::Apply() {
  // An unregistered joint needs no rebuild; its fields are already stored when OnEnabled() adds
  // it.
  if (!m_state->registered) return;
  World& w = World::Get();
  // Torn down now and rebuilt at the next step or query, once both bodies are in the world.
  w.RemoveJoint(m_state.get());
  // Cleared before the joint is added again, so a joint that had broken starts anew as intact.
  m_state->broken = false;
  w.AddJoint(m_state.get());
}

bool ConfigurableJoint::isBroken() const { return m_state->broken; }

void ConfigurableJoint::OnEnabled() { World::Get().AddJoint(m_state.get()); }
void ConfigurableJoint::OnDisabled() { World::Get().RemoveJoint(m_state.get()); }
void ConfigurableJoint::OnDestroyed() { World::Get().RemoveJoint(m_state.get()); }

}  // namespace engine
