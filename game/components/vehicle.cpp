/*
 * Drives a car by pushing a sphere body and posing the visible parts around it. OnCreate finds
 * those parts by object name, and an absent one is skipped wherever it is used. OnFrame smooths
 * the requested speed and turn rate, then poses the parts and switches the smoke. OnPhysicsStep
 * applies the smoothed speed to the sphere and moves the car after it. It also sets the ground
 * flags that steering, jumping and smoke read until the next step.
 */
#include "game/components/vehicle.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/physics_object.h"

using engine::Input;
namespace math = engine::math;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kOnGroundDistance = 1.1f;    // metres below the car
constexpr float kNearGroundDistance = 2.0f;  // metres below the car
// With a sphere of radius 0.5 on flat ground the car sits 0.85 above it, inside kOnGroundDistance.
constexpr float kRideHeight = 0.35f;         // car above the sphere's centre, metres
constexpr float kRestSpeed = 4.0f;           // below this a released car rolls to a stop, m/s

// Searches the whole tree, also below a match. The names must match exactly, case included, and of
// two children with the same name the one visited last wins.
void Collect(Transform* t, Vehicle& v) {
  for (Transform* child : t->children()) {
    const std::string& n = child->sceneObject()->name();
    if (n == "wheelFrontLeft")
      v.wheelFrontLeft = child;
    else if (n == "wheelFrontRight")
      v.wheelFrontRight = child;
    else if (n == "body")
      v.body = child;
    else if (n == "smoke")
      v.smoke = child->sceneObject()->Get<engine::ParticleSystem>();
    else if (n == "trailLeft")
      v.trailLeft = child->sceneObject()->Get<engine::Trail>();
    else if (n == "trailRight")
      v.trailRight = child->sceneObject()->Get<engine::Trail>();
    Collect(child, v);
  }
}

float Yaw(const Transform& t) { return t.eulerAngles().y; }
}  // namespace

// vehicleModel must be set by now; without it the container stays empty and the lean is skipped.
void Vehicle::OnCreate() {
  Collect(transform(), *this);
  if (Transform* model = vehicleModel.get(); model && model->childCount() > 0) {
    container = model->GetChild(0);
    containerBase = model->GetChild(0)->localPosition();
  }
}

void Vehicle::ControlAccelerate() {
  if (controllable) speed = acceleration;
}

void Vehicle::ControlBrake() {
  if (controllable) speed = -acceleration;
}

void Vehicle::ControlSteer(int direction) {
  if (controllable && (nearGround || steerInAir)) rotate = steering * static_cast<float>(direction);
}

void Vehicle::ControlJump() {
  // The wider probe decides, so a jump can already start shortly before touchdown.
  if (!controllable || !jumpAbility || !nearGround) return;
  if (engine::RigidBody* s = sphere.get()) s->AddForce(Vector3::up() * (jumpForce * 20.0f), engine::ForceKind::Impulse);
}

void Vehicle::OnFrame() {
  const float t = Time::deltaTime;

  // The request is consumed before it is cleared, so a Control call made between frames still
  // counts. Keys read below take effect in the next frame's smoothing.
  speedTarget = math::SmoothStep(speedTarget, speed, t * 12.0f);
  speed = 0.0f;
  if (Input::GetKey(accelerate)) ControlAccelerate();
  // Read after accelerate, so with both keys held the brake wins.
  if (Input::GetKey(brake)) ControlBrake();

  rotateTarget = math::Lerp(rotateTarget, rotate, t * 4.0f);
  rotate = 0.0f;
  if (Input::GetKey(steerLeft)) ControlSteer(-1);
  if (Input::GetKey(steerRight)) ControlSteer(1);

  Transform* self = transform();
  // The target lies rotateTarget degrees beyond the current yaw and moves along with it, so the
  // car keeps turning. With rotateTarget 80 and t 0.02 the step is 4 percent of 80, or 3.2
  // degrees.
  self->SetRotation(Quaternion::Slerp(self->rotation(), Quaternion::Euler(0, Yaw(*self) + rotateTarget, 0), t * 2.0f));

  if (Input::GetKeyDown(jump)) ControlJump();

  const Quaternion wheelYaw = Quaternion::Euler(0, rotateTarget * 0.5f, 0);
  if (Transform* w = wheelFrontLeft.get()) w->SetLocalRotation(wheelYaw);
  if (Transform* w = wheelFrontRight.get()) w->SetLocalRotation(wheelYaw);

  // A speedTarget of 30 pitches the body 7.5 degrees, and a rotateTarget of 80 rolls it about 13.
  if (Transform* b = body.get())
    b->SetLocalRotation(Quaternion::Slerp(b->localRotation(),
                                          Quaternion::Euler(speedTarget * 0.25f, 0, rotateTarget / 6.0f), t * 4.0f));

  // A rotateTarget of 80 leans a motorcycle about 53 degrees and lifts its container by roughly
  // 0.027.
  const float lean = motorcycleTilt ? rotateTarget / -1.5f : 0.0f;
  if (Transform* c = container.get()) {
    c->SetLocalPosition(containerBase + Vector3(0, math::Abs(lean) / 2000.0f, 0));
    c->SetLocalRotation(
        Quaternion::Slerp(c->localRotation(), Quaternion::Euler(0, rotateTarget * 0.125f, lean), t * 10.0f));
  }

  engine::ParticleSystem* smokeSystem = smoke.get();
  if (smokeSystem && !motorcycleTilt) {
    Transform* st = smokeSystem->transform();
    Vector3 p = st->localPosition();
    st->SetLocalPosition({rotateTarget / -100.0f, p.y, p.z});
  }

  engine::RigidBody* s = sphere.get();
  const Vector3 velocity = s ? s->velocity() : Vector3::zero();
  const float sphereSpeed = velocity.magnitude();
  bool sliding = alwaysSmoke;
  // Standing still has no direction, and dividing by a zero speed must be avoided.
  if (!sliding && sphereSpeed > 0.0f) {
    const Vector3 facing = vehicleModel ? vehicleModel->forward() : self->forward();
    // Rounding can push the cosine just past 1, where acos gives NaN. Rolling straight backwards
    // gives 180 degrees and so counts as sliding.
    const float cosAngle = math::Clamp(Vector3::Dot(velocity / sphereSpeed, facing.normalized()), -1.0f, 1.0f);
    sliding = std::acos(cosAngle) * math::Rad2Deg > 30.0f;
  }
  m_smoking = onGround && sphereSpeed > acceleration * 0.25f && sliding;
  if (smokeSystem) smokeSystem->emission.enabled = m_smoking;
  if (engine::Trail* tr = trailLeft.get()) tr->emitting = m_smoking;
  if (engine::Trail* tr = trailRight.get()) tr->emitting = m_smoking;

  if (s && speed == 0.0f && sphereSpeed < kRestSpeed)
    s->SetVelocity(Vector3::Lerp(velocity, Vector3::zero(), t * 2.0f));
}

void Vehicle::OnPhysicsStep() {
  const float t = Time::fixedDeltaTime;
  engine::RigidBody* s = sphere.get();
  Transform* self = transform();
  const Vector3 origin = self->position();

  // One ray serves both probes: it reports the closest hit, and a ray counts only hits short of
  // its end, so a hit closer than kOnGroundDistance is what a ray of that length would find (on
  // a mesh exactly; Bullet's cast against a convex shape can read up to half a millimetre near).
  engine::RayHit hitNear;
  // The sphere is passed as the body to ignore, since it lies right below the ray's origin.
  nearGround = engine::Physics::RaycastIgnoring(origin, Vector3::down(), hitNear, kNearGroundDistance,
                                                engine::Physics::DefaultRaycastLayers, s);
  // The hit distance is read only after the ray has found something.
  onGround = nearGround && hitNear.distance < kOnGroundDistance;

  if (Transform* model = vehicleModel.get()) {
    // With no ground below the model keeps its tilt.
    if (nearGround)
      model->SetUp(Vector3::Lerp(model->up(), hitNear.normal, t * 8.0f));
    else
      model->SetUp(model->up());
    // The yaw goes on top of the rotation SetUp has just made. That is why the airborne branch
    // sets an unchanged up vector too: without it the yaw would add up step after step.
    model->Rotate(Vector3(0, Yaw(*self), 0));
  }

  if (!s) return;
  const Vector3 forward = vehicleModel ? vehicleModel->forward() : self->forward();
  if (nearGround) {
    s->AddForce(forward * speedTarget, engine::ForceKind::Acceleration);
  } else {
    // In the air a speedTarget of 30 pushes with only 3.
    s->AddForce(forward * (speedTarget / 10.0f), engine::ForceKind::Acceleration);
    s->AddForce(Vector3(0, -gravity, 0), engine::ForceKind::Acceleration);
  }

  // Only the position is taken over, so the sphere's rolling never turns the car.
  self->SetPosition(s->transform()->position() + Vector3(0, kRideHeight, 0));

  if (nearGround) {
    Vector3 local = self->InverseTransformDirection(s->velocity());
    // Drift 1 gives a factor of 1 and keeps the sideways speed; drift 0 removes a tenth of it each
    // step.
    local.x *= drift / 10.0f + 0.9f;
    s->SetVelocity(self->TransformDirection(local));
  }
}

void Vehicle::OnTriggerBegin(engine::Collider& other) {
  if (auto* prop = other.sceneObject()->Get<PhysicsObject>()) {
    if (engine::RigidBody* s = sphere.get()) prop->Hit(s->velocity());
  }
}

// Stops the sphere as well as moving it, or its old velocity would carry the car away from the new
// place. Car and sphere get the same point; the next physics step lifts the car by kRideHeight.
void Vehicle::SetPosition(const Vector3& position, const Quaternion& rotation) {
  speed = 0.0f;
  rotate = 0.0f;
  if (engine::RigidBody* s = sphere.get()) {
    s->SetVelocity(Vector3::zero());
    s->transform()->SetPosition(position);
  }
  transform()->SetPosition(position);
  transform()->SetRotation(rotation);
}
