#pragma once
// SixAxisJoint: links its object's RigidBody to a connected body (or to a fixed point in the
// world when none), with each linear and angular axis locked, limited or free. Axes are the
// joint's object's local axes. Defaults leave every axis free, as on the platform the game was
// designed for; templates lock the axes they need.
#include <memory>

#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {

class RigidBody;
struct JointState;  // physics-world state, private to the physics module

enum class AxisMotion { Locked, Limited, Free };

class SixAxisJoint : public Component {
 public:
  SixAxisJoint();
  ~SixAxisJoint() override;

  RigidBody* connectedBody() const { return m_connectedBody.get(); }
  void SetConnectedBody(RigidBody* body);
  // Anchor in this object's local space, metres.
  const Vector3& anchor() const { return m_anchor; }
  void SetAnchor(const Vector3& a);
  // Anchor in the connected body's local space (world space without one). With
  // autoConfigureConnectedAnchor it is computed to match `anchor` when the joint is built.
  const Vector3& connectedAnchor() const { return m_connectedAnchor; }
  void SetConnectedAnchor(const Vector3& a);
  bool autoConfigureConnectedAnchor = true;

  AxisMotion xMotion = AxisMotion::Free;
  AxisMotion yMotion = AxisMotion::Free;
  AxisMotion zMotion = AxisMotion::Free;
  AxisMotion angularXMotion = AxisMotion::Free;
  AxisMotion angularYMotion = AxisMotion::Free;
  AxisMotion angularZMotion = AxisMotion::Free;
  float linearLimit = 0.0f;         // metres, for Limited linear axes
  float lowAngularXLimit = -45.0f;  // degrees
  float highAngularXLimit = 45.0f;  // degrees
  float angularYLimit = 45.0f;      // degrees, symmetric
  float angularZLimit = 45.0f;      // degrees, symmetric
  float breakForce = 1e30f;         // newtons; the joint breaks (is destroyed) above it
  bool enableCollision = false;     // whether the two linked bodies collide with each other

  // Rebuilds the constraint after changing the motions or limits.
  void Apply();
  bool isBroken() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  JointState* state() const { return m_state.get(); }

 private:
  Ref<RigidBody> m_connectedBody;
  Vector3 m_anchor;
  Vector3 m_connectedAnchor;
  std::unique_ptr<JointState> m_state;
};

}  // namespace engine
