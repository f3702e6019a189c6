#pragma once
// RigidBody: makes its object, with the colliders on it and on its children, a simulated body.
// A kinematic body is moved by its transform (or MovePosition) and pushes others without being
// pushed. Drag slows the body by drag × velocity per second, as on the platform the game was
// designed for (velocity *= 1 - drag × dt each step).
#include <memory>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace engine {

struct BodyState;  // physics-world state, private to the physics module

enum class ForceKind { Force, Acceleration, Impulse, VelocityChange };
enum class RigidBodyInterpolation { None, Interpolate, Extrapolate };

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return m_mass; }  // kilograms
  void SetMass(float kilograms);
  float drag() const { return m_drag; }  // per second
  void SetDrag(float value);
  float angularDrag() const { return m_angularDrag; }  // per second
  void SetAngularDrag(float value);
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return m_isKinematic; }
  void SetIsKinematic(bool value);
  bool freezeRotation() const { return m_freezeRotation; }
  void SetFreezeRotation(bool value);
  RigidBodyInterpolation interpolation() const { return m_interpolation; }
  void SetInterpolation(RigidBodyInterpolation value) { m_interpolation = value; }

  // Centre of mass in the body's local space, metres. Set explicitly it stops following the
  // colliders; ResetCenterOfMass returns to the colliders' centre.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  Vector3 velocity() const;  // metres per second
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);
  // Velocity of the body at a world point, metres per second.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Pose of the body as the simulation sees it (the transform may show an interpolated pose).
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceKind mode = ForceKind::Force);
  void AddRelativeForce(const Vector3& force, ForceKind mode = ForceKind::Force);
  void AddTorque(const Vector3& torque, ForceKind mode = ForceKind::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceKind mode = ForceKind::Force);
  // Moves the body to the pose during the next step (kinematic bodies sweep there, pushing
  // others; dynamic bodies are placed there).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  BodyState* state() const { return m_state.get(); }

 private:
  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_useGravity = true;
  bool m_isKinematic = false;
  bool m_freezeRotation = false;
  RigidBodyInterpolation m_interpolation = RigidBodyInterpolation::None;
  std::unique_ptr<BodyState> m_state;
};

}  // namespace engine
