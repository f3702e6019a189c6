/*
 * Registers a joint's state with the World while the component is enabled, and has the constraint
 * rebuilt when the connected body or the anchor changes.
 */
#include "engine/physics/six_axis_joint.h"

#include "engine/physics/bullet_world.inc"

namespace engine {

SixAxisJoint::SixAxisJoint() : m_state(std::make_unique<JointState>()) { m_state->owner = this; }

SixAxisJoint::~SixAxisJoint() {
  if (m_state->registered) World::Get().RemoveJoint(m_state.get());
}

void SixAxisJoint::SetConnectedBody(RigidBody* body) {
  m_connectedBody = body;
  Apply();
}

void SixAxisJoint::SetAnchor(const Vector3& a) {
  m_anchor = a;
  Apply();
}

// Only stores the value; unlike SetAnchor it does not ask for a rebuild.
void SixAxisJoint::SetConnectedAnchor(const Vector3& a) { m_connectedAnchor = a; }

void SixAxisJoint::Apply() {
  if (!m_state->registered) return;
  World& w = World::Get();
  // Torn down now and rebuilt at the next step or query, once both bodies are in the world.
  w.RemoveJoint(m_state.get());
  // A joint that broke earlier gets a fresh start, so Apply also serves to restore it.
  m_state->broken = false;
  w.AddJoint(m_state.get());
}

bool SixAxisJoint::isBroken() const { return m_state->broken; }

void SixAxisJoint::OnEnabled() { World::Get().AddJoint(m_state.get()); }
void SixAxisJoint::OnDisabled() { World::Get().RemoveJoint(m_state.get()); }
void SixAxisJoint::OnDestroyed() { World::Get().RemoveJoint(m_state.get()); }

}  // namespace engine
