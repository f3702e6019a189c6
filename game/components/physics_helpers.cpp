/*
 * The governor and the material script write their settings to the body or the colliders again on
 * physics steps, so a value set elsewhere lasts only until the next write. Both tree-wide scripts
 * gather their targets in OnCreate, through Reset, and need another Reset to pick up ones added
 * later; references that have become null are skipped. PhysicsObject works on demand instead: it
 * prepares its body on creation and pushes it when Hit is called.
 */
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/physics_mat_interface.h"
#include "game/components/physics_object.h"
#include "game/components/play_state.h"
#include "game/components/rb_interface.h"

using engine::ForceKind;
namespace math = engine::math;
using engine::Quaternion;
using engine::Random;
using engine::RigidBody;
using engine::Vector3;

void RBInterface::OnCreate() { m_body = Get<RigidBody>(); }

void RBInterface::OnPhysicsStep() {
  RigidBody* rb = m_body.get();
  // A sleeping body is left alone, so even the minimum forward speed does not set it moving.
  if (!rb || rb->IsSleeping()) return;
  const float dt = engine::Time::fixedDeltaTime;
  // The acceleration is turned into a velocity change for this step: GravAdd 20 with a step of
  // 0.02 seconds gives 0.4 metres per second.
  rb->AddForce(Vector3{0, -GravAdd, 0} * dt, ForceKind::VelocityChange);
  Vector3 v = rb->velocity();
  rb->AddForce(-Vector3{v.x, 0, v.z} * HorizontalDrag * dt, ForceKind::VelocityChange);
  v = rb->velocity();
  rb->AddForce(-Vector3{v.x, v.y, 0} * VerticalDrag * dt, ForceKind::VelocityChange);
  v = rb->velocity();
  if (v.magnitude() > MaxVel) rb->SetVelocity(v.normalized() * MaxVel);
  rb->SetAngularDrag(AngularDrag);
  rb->SetDrag(LinearDrag);
  rb->SetMass(Mass);

  v = rb->velocity();
  float y = v.y;
  if (std::fabs(y) > MaxVerVel) y = MaxVerVel * math::Sign(v.y);
  Vector3 h{v.x, 0, math::Min(v.z, MaxForwardSpeed)};
  if (h.magnitude() > MaxHorVel) h = h.normalized() * MaxHorVel;
  // MaxVerVel bounds y both ways, MaxClimbVel only upwards: with a climb limit of 10, y = 30
  // becomes 10 while -30 stays. MinForwardSpeed comes last, so it wins over the horizontal caps
  // and MaxForwardSpeed.
  rb->SetVelocity({h.x, math::Min(y, MaxClimbVel), math::Max(h.z, MinForwardSpeed)});
}

void RBInterface::SetAllMaxVels(float allMax) {
  MaxVel = allMax;
  MaxHorVel = allMax;
  MaxVerVel = allMax;
  MaxClimbVel = allMax;
  MaxForwardSpeed = allMax;
}

void RBInterfaceParent::OnCreate() { Reset(); }

void RBInterfaceParent::Reset() {
  RBInterfaceList.clear();
  for (RBInterface* rbi : FindAllInChildren<RBInterface>(true)) RBInterfaceList.emplace_back(rbi);
}

void RBInterfaceParent::OnPhysicsStep() {
  // Overwrites the children's own values on each step. VerticalDrag, MaxForwardSpeed and
  // MinForwardSpeed are not copied and stay individual to each child.
  for (auto& ref : RBInterfaceList) {
    RBInterface* rbi = ref.get();
    if (!rbi) continue;
    rbi->HorizontalDrag = HorizontalDrag;
    rbi->GravAdd = GravAdd;
    rbi->MaxVel = MaxVel;
    rbi->LinearDrag = LinearDrag;
    rbi->AngularDrag = AngularDrag;
    rbi->Mass = Mass;
    rbi->MaxHorVel = MaxHorVel;
    rbi->MaxVerVel = MaxVerVel;
    rbi->MaxClimbVel = MaxClimbVel;
  }
}

void PhysicsMatInterface::OnCreate() { Reset(); }

void PhysicsMatInterface::Reset() {
  ColliderList.clear();
  for (engine::Collider* c : FindAllInChildren<engine::Collider>(true)) ColliderList.emplace_back(c);
}

void PhysicsMatInterface::OnPhysicsStep() {
  const bool held = PlayState::screenHeld;
  for (auto& ref : ColliderList) {
    engine::Collider* c = ref.get();
    if (!c) continue;
    engine::SurfaceMaterial& m = c->material();
    m.bounciness = Bounce;
    m.staticFriction = held ? Friction : NoMoveFriction;
    m.dynamicFriction = m.staticFriction;
    m.bounceCombine = BounceCombine;
    m.frictionCombine = FrictionCombine;
  }
}

void PhysicsObject::OnCreate() {
  // The shape is made convex first, so it already is when a body is added below.
  if (auto* mesh = Get<engine::MeshShape>()) mesh->SetConvex(true);
  RigidBody* rb = Get<RigidBody>();
  if (!rb) rb = sceneObject()->Add<RigidBody>();
  rb->SetInterpolation(engine::RigidBodyInterpolation::Extrapolate);
}

void PhysicsObject::Hit(const Vector3& velocity) {
  const int yaw = Random::Range(-15, 15);
  // Yaw is applied before pitch, and both axes are fixed rather than taken from the velocity. A
  // push along z is therefore tilted up or down by the full pitch, one along x hardly at all.
  Vector3 d = Quaternion::AngleAxis(static_cast<float>(yaw), Vector3::up()) * velocity;
  const int pitch = Random::Range(-15, 15);
  d = Quaternion::AngleAxis(static_cast<float>(pitch), Vector3::right()) * d;
  const int forceScale = Random::Range(30, 60);
  const int torqueScale = Random::Range(30, 60);
  if (RigidBody* rb = Get<RigidBody>()) {
    rb->AddForce(d * static_cast<float>(forceScale));
    rb->AddTorque(d * static_cast<float>(torqueScale));
  }
  // The layer changes even when there is no body to push.
  sceneObject()->SetLayer(2);
}
