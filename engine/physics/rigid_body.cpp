/*
 * Turns component calls into operations on a Bullet body held in a BodyState that the World also
 * works on. Enabling hands that state to the World; disabling or destroying takes it back, so a
 * call has to cope with there being no body. Settings such as mass are kept in the component and
 * flagged or forwarded only while the state is registered, whereas velocities and forces go
 * straight to Bullet and are dropped without a body. Pose queries convert between Bullet's origin,
 * which is the centre of mass, and the object's own origin.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/physics/bullet_world.inc"
#include "engine/runtime/scene_object.h"

namespace engine {

namespace {
// Being registered and having a body are separate conditions; callers get null unless both hold.
btRigidBody* Live(const BodyState* s) { return s->registered && s->body ? s->body.get() : nullptr; }
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Non-finite vectors would poison the whole simulation island; such calls are ignored.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The state points back at its component, so code holding only the BodyState can reach it.
RigidBody::RigidBody() : m_state(std::make_unique<BodyState>()) { m_state->owner = this; }

RigidBody::~RigidBody() {
  // The World was handed a raw pointer to the state, so it is withdrawn before m_state frees it.
  if (m_state->registered) World::Get().RemoveBody(m_state.get());
}

void RigidBody::OnCreate() {}
void RigidBody::OnEnabled() { World::Get().AddBody(m_state.get()); }
void RigidBody::OnDisabled() { World::Get().RemoveBody(m_state.get()); }
void RigidBody::OnDestroyed() { World::Get().RemoveBody(m_state.get()); }

void RigidBody::SetMass(float kilograms) {
  // Non-finite input becomes 1 kg, and zero or negative input becomes 1e-7, because Bullet treats
  // a body of zero mass as static.
  kilograms = std::max(Finite(kilograms, 1.0f), 1e-7f);
  if (kilograms == m_mass) return;
  m_mass = kilograms;
  // The Bullet body is not touched here; the flag only marks its mass properties as stale.
  if (m_state->registered) m_state->massDirty = true;
}

// A negative drag would add speed instead of removing it, so it is raised to 0.
void RigidBody::SetDrag(float value) { m_drag = std::max(Finite(value, 0.0f), 0.0f); }
void RigidBody::SetAngularDrag(float value) { m_angularDrag = std::max(Finite(value, 0.0f), 0.0f); }

void RigidBody::SetUseGravity(bool value) {
  if (m_useGravity == value) return;
  m_useGravity = value;
  if (m_state->registered) m_state->massDirty = true;
}

void RigidBody::SetIsKinematic(bool value) {
  if (m_isKinematic == value) return;
  m_isKinematic = value;
  if (m_state->registered) World::Get().UpdateBodyFlags(m_state.get());
}

void RigidBody::SetFreezeRotation(bool value) {
  m_freezeRotation = value;
  if (btRigidBody* b = Live(m_state.get())) {
    b->setAngularFactor(value ? 0.0f : 1.0f);
    // A zero angular factor only keeps new torque from adding spin; the spin the body already has
    // must be cleared or it would go on turning.
    if (value) b->setAngularVelocity(btVector3(0, 0, 0));
  }
}

// SetCenterOfMass leaves com untouched: a custom centre is reported here at once, while position()
// goes on subtracting com.
Vector3 RigidBody::centerOfMass() const { return m_state->hasCustomCom ? m_state->customCom : m_state->com; }

void RigidBody::SetCenterOfMass(const Vector3& local) {
  m_state->hasCustomCom = true;
  m_state->customCom = local;
  if (m_state->registered) m_state->massDirty = true;
}

void RigidBody::ResetCenterOfMass() {
  m_state->hasCustomCom = false;
  if (m_state->registered) m_state->massDirty = true;
}

Vector3 RigidBody::worldCenterOfMass() const {
  // Bullet places a body's origin at its centre of mass, so no offset is needed; the fallback
  // below rotates the local centre by the transform instead.
  if (btRigidBody* b = Live(m_state.get()); b && m_state->inWorld) return FromBt(b->getWorldTransform().getOrigin());
  return transform()->position() + transform()->rotation() * centerOfMass();
}

Vector3 RigidBody::velocity() const { return m_state->body ? FromBt(m_state->body->getLinearVelocity()) : Vector3{}; }

void RigidBody::SetVelocity(const Vector3& v) {
  if (!Finite(v)) return;
  if (!m_state->body || m_isKinematic) return;
  m_state->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so without waking it the new velocity would have no
  // effect.
  m_state->body->activate(true);
}

Vector3 RigidBody::angularVelocity() const {
  return m_state->body ? FromBt(m_state->body->getAngularVelocity()) : Vector3{};
}

void RigidBody::SetAngularVelocity(const Vector3& w) {
  if (!Finite(w)) return;
  if (!m_state->body || m_isKinematic) return;
  m_state->body->setAngularVelocity(ToBt(w));
  m_state->body->activate(true);
}

Vector3 RigidBody::GetPointVelocity(const Vector3& worldPoint) const {
  btRigidBody* b = m_state->body.get();
  if (!b) return {};
  // Bullet adds the linear velocity to spin × arm, with the arm taken from the centre of mass. A
  // body spinning at 2 rad/s about y gives (0, 0, -6) for a point 3 m along x.
  return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getWorldTransform().getOrigin()));
}

Vector3 RigidBody::position() const {
  if (m_state->inWorld) {
    const btTransform& t = m_state->body->getWorldTransform();
    // Takes the rotated centre-of-mass offset back off: with com (0, 1, 0), no rotation and a
    // Bullet origin of (5, 3, 0), the object is at (5, 2, 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * m_state->com;
  }
  return transform()->position();
}

Quaternion RigidBody::rotation() const {
  if (m_state->inWorld) return FromBt(m_state->body->getWorldTransform().getRotation());
  return transform()->rotation();
}

void RigidBody::AddForce(const Vector3& force, ForceKind mode) {
  if (!Finite(force)) return;
  btRigidBody* b = m_state->body.get();
  if (!b || m_isKinematic || !m_state->registered) return;
  b->activate(true);
  // The two mass-independent modes multiply by the mass that Bullet will divide by. For a 2 kg
  // body, a VelocityChange of 3 becomes an impulse of 6 and so a change of 3 m/s.
  switch (mode) {
    case ForceKind::Force: b->applyCentralForce(ToBt(force)); break;
    case ForceKind::Acceleration: b->applyCentralForce(ToBt(force * m_mass)); break;
    case ForceKind::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceKind::VelocityChange: b->applyCentralImpulse(ToBt(force * m_mass)); break;
  }
}

void RigidBody::AddRelativeForce(const Vector3& force, ForceKind mode) { AddForce(rotation() * force, mode); }

void RigidBody::AddTorque(const Vector3& torque, ForceKind mode) {
  if (!Finite(torque)) return;
  btRigidBody* b = m_state->body.get();
  if (!b || m_isKinematic || !m_state->registered) return;
  b->activate(true);
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceKind::Force: b->applyTorque(t); break;
    case ForceKind::Impulse: b->applyTorqueImpulse(t); break;
    // Mass-independent modes scale by the inertia so that the spin change ignores it.
    case ForceKind::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceKind::VelocityChange: b->applyTorqueImpulse(b->getInvInertiaTensorWorld().inverse() * t); break;
  }
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceKind mode) {
  if (!Finite(force) || !Finite(worldPoint)) return;
  btRigidBody* b = m_state->body.get();
  if (!b || m_isKinematic || !m_state->registered) return;
  b->activate(true);
  // The arm starts at the centre of mass; a zero arm only pushes, while an off-centre one can also
  // spin the body.
  btVector3 rel = ToBt(worldPoint) - b->getWorldTransform().getOrigin();
  btVector3 f = ToBt(force);
  // This cancels the mass only; the resulting spin still depends on the body's inertia.
  if (mode == ForceKind::Acceleration || mode == ForceKind::VelocityChange) f *= m_mass;
  if (mode == ForceKind::Force || mode == ForceKind::Acceleration)
    b->applyForce(f, rel);
  else
    b->applyImpulse(f, rel);
}

void RigidBody::MovePosition(const Vector3& position) {
  if (!Finite(position)) return;
  // Only the latest target is kept, so a second call before the step overwrites the first.
  m_state->hasMoveTarget = true;
  m_state->movePos = position;
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
  m_state->hasRotTarget = true;
  m_state->moveRot = rotation;
}

bool RigidBody::IsSleeping() const {
  if (!m_state->inWorld) return false;
  return !m_isKinematic && !m_state->body->isActive();
}

void RigidBody::WakeUp() {
  if (m_state->body) m_state->body->activate(true);
}

void RigidBody::Sleep() {
  if (!m_state->inWorld || m_isKinematic) return;
  // Clears the motion first so that the body does not resume its old velocity when something wakes
  // it.
  m_state->body->setLinearVelocity(btVector3(0, 0, 0));
  m_state->body->setAngularVelocity(btVector3(0, 0, 0));
  m_state->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
