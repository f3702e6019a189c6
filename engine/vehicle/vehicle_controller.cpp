/*
 * Steps each enabled car once per physics step, from a hook that runs before the physics step.
 * Enabling a car puts it in a shared list; StepAll walks the list and calls Simulate, which takes
 * a snapshot of the body, reads the controls, runs the gearbox and engine, then each wheel, and
 * last steadies the body. State carries over between steps: the gearbox reads the wheel spin, the
 * damper the suspension travel and the engine the grounded flag that the previous step left
 * behind. The engine part therefore has to stay ahead of the wheel loop that overwrites them.
 */
#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/vehicle/wheel.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kGearStep = 1.3f;             // ratio between neighbouring gears
constexpr float kDownShiftFraction = 0.8f;    // of gearShiftUpRPM, seen from the lower gear
constexpr float kShiftPause = 0.25f;          // seconds between shifts
constexpr float kRollingResistance = 0.015f;  // fraction of the load

// Authored values reach here from tuning files; a non-finite one counts as its fallback.
float Sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Holds Refs rather than raw pointers, so an entry whose car was destroyed reads as null and
// StepAll skips it.
std::vector<Ref<VehicleController>>& Active() {
  static std::vector<Ref<VehicleController>> list;
  return list;
}

void StepAll(float dt) {
  // Walks a copy, because a car enabled or disabled during the step changes the list and would
  // invalidate the iteration.
  auto list = Active();
  for (const Ref<VehicleController>& v : list)
    if (VehicleController* c = v.get(); c && c->isRunning()) c->Simulate(dt);
}

void EnsureHooks() {
  // The hooks belong to the module, not to a car: the first car enabled registers them, and a
  // second registration would simulate each car twice per step.
  static bool registered = false;
  if (registered) return;
  registered = true;
  Physics::AddPreStepHook(&StepAll);
  Runtime::AddResetHook([](bool before) {
    if (!before) Active().clear();
  });
}

}  // namespace

void VehicleController::OnCreate() {
  m_body = Get<RigidBody>();
  FindWheels();
  RecalculateGears();
}

void VehicleController::OnEnabled() {
  EnsureHooks();
  Active().emplace_back(this);
}

void VehicleController::OnDisabled() {
  // Sweeps out entries of destroyed cars along with this one.
  std::erase_if(Active(), [this](const Ref<VehicleController>& r) { return r.get() == this || !r; });
}

// Falls back to a lookup while m_body is empty, as it is before OnCreate or when the body was
// added later.
RigidBody* VehicleController::rigidBody() const { return m_body ? m_body.get() : Get<RigidBody>(); }

std::array<Wheel*, 4> VehicleController::wheels() const {
  // Wheels added after the controller are found on first use.
  const_cast<VehicleController*>(this)->FindWheels();
  return {FrontLeftWheel.get(), FrontRightWheel.get(), RearLeftWheel.get(), RearRightWheel.get()};
}

void VehicleController::FindWheels() {
  // A single assigned slot turns the search off, so wheels set by hand are either all set or the
  // remaining slots stay null.
  if (FrontLeftWheel || FrontRightWheel || RearLeftWheel || RearRightWheel) return;
  std::vector<Wheel*> found = FindAllInChildren<Wheel>(true);
  if (found.empty()) return;
  Transform* t = transform();
  auto local = [t](Wheel* w) { return t->InverseTransformPoint(w->transform()->position()); };
  // Sorts from front to rear in the car's local space, so the result does not depend on which way
  // the car faces in the world.
  std::sort(found.begin(), found.end(), [&](Wheel* a, Wheel* b) { return local(a).z > local(b).z; });
  // Rounds up, so the front axle gets the odd wheel: four wheels split 2 and 2, three split 2 and
  // 1.
  size_t half = (found.size() + 1) / 2;
  for (size_t i = 0; i < found.size() && i < 4; ++i) {
    bool front = i < half;
    bool left = local(found[i]).x < 0;
    Ref<Wheel>& slot = front ? (left ? FrontLeftWheel : FrontRightWheel) : (left ? RearLeftWheel : RearRightWheel);
    if (!slot) slot = found[i];
  }
  if (found.size() > 4) Log::Warning("VehicleController '" + sceneObject()->name() + "': only four wheels are driven");
}

float VehicleController::gearRatio(int gear) const {
  if (gear < 0) return m_reverseRatio;
  int n = std::clamp(totalGears, 1, static_cast<int>(m_ratios.size()));
  return m_ratios[static_cast<size_t>(std::clamp(gear, 0, n - 1))];
}

// Works backwards from the top gear, which must turn the engine at gearShiftUpRPM at maxSpeed;
// each lower gear is 1.3 times shorter. With the default values and 0.35 m wheels, 110 km/h is
// 30.6 m/s or about 834 wheel rpm, so the top ratio is 6750 / (834 × 3.23) ≈ 2.51 and first gear
// is 2.51 × 1.3^4 ≈ 7.16. Reverse shares first gear's ratio.
void VehicleController::RecalculateGears() {
  float radius = 0.0f;
  int count = 0;
  for (Wheel* w : wheels())
    if (w) {
      radius += w->radius;
      ++count;
    }
  radius = count ? radius / static_cast<float>(count) : 0.35f;
  if (!std::isfinite(maxSpeed) || !std::isfinite(gearShiftUpRPM) || !std::isfinite(finalRatio))
    Log::Warning("VehicleController '" + sceneObject()->name() + "': engine values must be finite numbers");
  float top = std::max(Sane(maxSpeed, 100.0f), 1.0f) / 3.6f;  // metres per second
  float wheelRpmAtTop = top / std::max(radius, 0.01f) * 60.0f / kTwoPi;
  float shift = std::max(Sane(gearShiftUpRPM, 6000.0f), 100.0f);
  float final = std::max(Sane(finalRatio, 3.0f), 0.01f);
  int n = std::clamp(totalGears, 1, static_cast<int>(m_ratios.size()));
  float topRatio = shift / (wheelRpmAtTop * final);
  for (int g = 0; g < n; ++g)
    m_ratios[static_cast<size_t>(g)] = topRatio * std::pow(kGearStep, static_cast<float>(n - 1 - g));
  m_reverseRatio = m_ratios[0];
  // totalGears may have shrunk since the gear was chosen; -1 stays valid as reverse.
  m_gear = std::clamp(m_gear, -1, n - 1);
  // Remembers the authored values, not the cleaned ones, since Simulate compares them with the
  // fields to notice a change. The wheel radius is not among them, so call RecalculateGears after
  // changing it.
  m_ratiosForSpeed = maxSpeed;
  m_ratiosForShift = gearShiftUpRPM;
  m_ratiosForFinal = finalRatio;
  m_ratiosForGears = totalGears;
}

// Only flips the flag; TurnEngine then lets the revs run down, and ReadControls drops the
// throttle.
void VehicleController::StopEngine() { m_engineRunning = false; }
void VehicleController::StartEngine() { m_engineRunning = true; }

float VehicleController::speed() const {
  RigidBody* rb = rigidBody();
  return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) * 3.6f : 0.0f;
}

// Rises linearly from 70 % at standstill to the peak, then falls with the square of the excess.
// With the defaults: 210 N·m at 0 rpm, 300 at 4500, about 266 at 6150 and 165 at 7800, where it
// levels off. Keeping top at least 1 above peak avoids a division by zero.
float VehicleController::EngineTorqueAt(float rpm) const {
  float peak = std::max(Sane(maxEngineTorqueAtRPM, 4000.0f), 1.0f);
  float top = std::max(Sane(maxEngineRPM, 7000.0f), peak + 1.0f);
  rpm = Sane(rpm, 0.0f);
  float f;
  if (rpm <= peak)
    f = 0.7f + 0.3f * std::clamp(rpm / peak, 0.0f, 1.0f);
  else
    f = std::max(1.0f - 0.45f * std::pow((rpm - peak) / (top - peak), 2.0f), 0.55f);
  return std::max(Sane(maxEngineTorque, 0.0f), 0.0f) * f;
}

// What one physics step of the car works from: the body as it stood before any force of the step.
struct VehicleController::StepFrame {
  RigidBody* rb = nullptr;
  float dt = 0.0f;
  Quaternion carRot;
  Vector3 up, fwd, com, gravityVec;
  float g = 0.0f;
  float cornerMass = 0.0f;  // the share of the body's mass each wheel carries
};

struct VehicleController::Controls {
  float throttle = 0.0f;
  float brake = 0.0f;
  float hand = 0.0f;
  float steer = 0.0f;
};

namespace {

constexpr bool kFront[4] = {true, true, false, false};  // FL, FR, RL, RR

}  // namespace

int VehicleController::TopGear() const { return std::clamp(totalGears, 1, static_cast<int>(m_ratios.size())) - 1; }

VehicleController::Controls VehicleController::ReadControls() const {
  // A non-finite input counts as released, since std::clamp would let a NaN through into the
  // forces.
  auto clampInput = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; };
  Controls c;
  c.throttle = canControl ? clampInput(throttleInput, -1.0f) : 0.0f;
  c.brake = canControl ? clampInput(brakeInput, 0.0f) : 1.0f;
  c.hand = canControl ? clampInput(handbrakeInput, 0.0f) : 0.0f;
  c.steer = canControl ? clampInput(steerInput, -1.0f) : 0.0f;
  // Brakes and steering keep working with the engine off.
  if (!m_engineRunning) c.throttle = 0.0f;
  return c;
}

void VehicleController::ShiftGears(float dt, float kmh, float throttle, float wheelRpm) {
  const int topGear = TopGear();
  if (throttle < 0.0f && kmh < 5.0f) m_gear = -1;
  if (throttle > 0.0f && m_gear < 0 && kmh > -5.0f) m_gear = 0;
  m_shiftTimer = std::max(m_shiftTimer - dt, 0.0f);
  if (m_gear >= 0 && m_shiftTimer <= 0.0f) {
    // The gap between the two thresholds stops the box from hunting. With the defaults, shifting
    // up at 6750 rpm drops the engine to 6750 / 1.3 ≈ 5190, while shifting down needs the lower
    // gear below 5400, which is about 4150 in the current one.
    float rpmNow = wheelRpm * gearRatio(m_gear) * finalRatio;
    if (m_gear < topGear && rpmNow > gearShiftUpRPM) {
      ++m_gear;
      m_shiftTimer = kShiftPause;
    } else if (m_gear > 0 && wheelRpm * gearRatio(m_gear - 1) * finalRatio < gearShiftUpRPM * kDownShiftFraction) {
      --m_gear;
      m_shiftTimer = kShiftPause;
    }
  }
}

void VehicleController::TurnEngine(float dt, float throttle, float wheelRpm, float ratio) {
  if (m_engineRunning) {
    // hi is never below lo, which std::clamp requires.
    float lo = Sane(minEngineRPM, 0.0f), hi = std::max(Sane(maxEngineRPM, lo), lo);
    float target = std::clamp(Sane(wheelRpm * ratio, lo), lo, hi);
    // With nothing to load the wheels the engine revs freely. The grounded flag is still the
    // previous step's here.
    if (!anyWheelGrounded() && std::fabs(throttle) > 0.0f) target = hi;
    // Closes a share of the gap each step, 20 % at dt = 0.02; the clamp prevents overshoot once dt
    // exceeds 0.1.
    m_engineRPM += (target - m_engineRPM) * std::clamp(10.0f * dt, 0.0f, 1.0f);
  } else {
    m_engineRPM = std::max(m_engineRPM - 3000.0f * dt, 0.0f);
  }
}

// Multiplies the engine torque by the overall ratio and splits it evenly over the driven wheels.
// 300 N·m in first gear with the defaults (7.16 × 3.23 ≈ 23.1) gives roughly 3470 N·m at each of
// two wheels. The limiter band is 3.3 km/h wide at maxSpeed 110, so at 108.35 km/h half the torque
// is left.
float VehicleController::DriveTorque(float throttle, float kmh, float ratio, int driven) const {
  if (throttle == 0.0f || driven <= 0) return 0.0f;
  // The limiter fades the drive out over the last 3 % below top speed.
  float limiter =
      std::clamp((std::max(maxSpeed, 0.0f) - std::fabs(kmh)) / std::max(0.03f * maxSpeed, 0.1f), 0.0f, 1.0f);
  if (m_engineRPM >= maxEngineRPM && m_gear == TopGear()) limiter = 0.0f;
  float wheelTorque = EngineTorqueAt(m_engineRPM) * std::fabs(throttle) * ratio * limiter / static_cast<float>(driven);
  // Ratios are positive even for reverse, so the backward direction is applied here.
  if (m_gear < 0) wheelTorque = -wheelTorque;
  return wheelTorque;
}

float VehicleController::SuspensionLoad(size_t k, const Wheel& w, const StepFrame& s, float compression,
                                        const Vector3& pointVel, float& travel) const {
  const float travelMax = std::max(w.suspensionDistance, 0.0f);
  travel = std::clamp(compression, 0.0f, travelMax);
  float overflow = std::max(compression - travelMax, 0.0f);
  // Relies on dt > 0, which Simulate checks, and on m_prevTravel still holding the last step's
  // value.
  float travelSpeed = (travel - m_prevTravel[k]) / s.dt;
  // Caps keep explicit integration stable for any authored spring and damper.
  float k_ = std::min(std::max(w.suspensionSpring.spring, 0.0f), 0.25f * s.cornerMass / (s.dt * s.dt));
  // For a 300 kg corner at dt = 0.02 the caps are 187500 N/m for the spring and 13500 N·s/m for
  // the damper.
  float c_ = std::min(std::max(w.suspensionSpring.damper, 0.0f), 0.9f * s.cornerMass / s.dt);
  float rest = std::clamp(w.suspensionSpring.targetPosition, 0.0f, 1.0f) * travelMax;
  float load = s.cornerMass * s.g + k_ * (travel - rest) + c_ * travelSpeed;
  float closing = Vector3::Dot(pointVel, s.up);
  if (overflow > 0.0f) {
    // Bump stop: take out the corner's approach speed and push the overlap out over a few steps.
    if (closing < 0.0f) load += -closing * s.cornerMass / s.dt;
    // Adds a speed of 0.2 × overflow / dt, which moves the corner out by a fifth of the overlap
    // per step.
    load += s.cornerMass * overflow / (s.dt * s.dt) * 0.2f;
  }
  // The ground can push but not pull, so a fast rebound yields zero load rather than a negative
  // one.
  return std::max(Sane(load, 0.0f), 0.0f);
}

void VehicleController::GripRoad(size_t k, const Wheel& w, const StepFrame& s, const RayHit& hit,
                                 const Vector3& pointVel, float load, WheelContact& wh) {
  const float radius = std::max(w.radius, 0.01f);
  Vector3 n = hit.normal;
  // Steers about the car's up axis, then flattens the heading onto the ground plane so tyre forces
  // run along the surface on slopes.
  Vector3 heading = Quaternion::AngleAxis(w.steerAngle, s.up) * s.fwd;
  Vector3 fw = (heading - n * Vector3::Dot(heading, n)).normalized();
  Vector3 side = Vector3::Cross(n, fw).normalized();
  float vLong = Vector3::Dot(pointVel, fw);
  float vLat = Vector3::Dot(pointVel, side);

  // Below the peak slip the tyre holds whatever stops the slip (static grip); beyond it the
  // curve's sliding grip applies.
  const TyreFrictionCurve& sideCurve = w.sidewaysFriction;
  float latGrip = std::fabs(vLat) <= sideCurve.extremumSlip ? sideCurve.extremumValue : sideCurve.Evaluate(vLat);
  float gripLat = load * latGrip * std::max(sideCurve.stiffness, 0.0f);
  float gripLong = load * w.forwardFriction.extremumValue * std::max(w.forwardFriction.stiffness, 0.0f);
  // Forces that would stop the corner sliding within this step, gravity included, so that a
  // braked car stands still on a slope instead of creeping.
  float holdLat = -(vLat / s.dt + Vector3::Dot(s.gravityVec, side)) * s.cornerMass;
  float holdLong = -(vLong / s.dt + Vector3::Dot(s.gravityVec, fw)) * s.cornerMass;
  float fLat = std::clamp(holdLat, -gripLat, gripLat);
  // Without the brake only rolling resistance slows the wheel: 45 N at a load of 3000 N. Full
  // brake at 3000 N·m on a 0.35 m wheel raises the cap by about 8570 N.
  float brakeCap = w.brakeTorque / radius + kRollingResistance * load;
  float fLong = w.motorTorque / radius + std::clamp(holdLong, -brakeCap, brakeCap);
  fLong = std::clamp(fLong, -gripLong, gripLong);
  float grip = std::max(gripLat, gripLong);
  float total = std::sqrt(fLat * fLat + fLong * fLong);
  // Scaling both parts by one factor keeps the force's direction. With a grip of 3000 N, 3000 N
  // each way totals 4243 N, so each part drops to about 2121 N.
  if (total > grip && total > 0.0f) {
    fLat *= grip / total;
    fLong *= grip / total;
  }
  Vector3 at =
      hit.point + s.up * (Vector3::Dot(s.com - hit.point, s.up) * (1.0f - std::clamp(tyreForceHeight, 0.0f, 1.0f)));
  s.rb->AddForceAtPosition(fw * Sane(fLong, 0.0f) + side * Sane(fLat, 0.0f), at);

  wh.point = hit.point;
  wh.normal = n;
  wh.forwardDir = fw;
  wh.sidewaysDir = side;
  wh.force = load;
  wh.sidewaysSlip = vLat;
  wh.collider = hit.collider;
  // A braked wheel counts as stopped only below 0.5 m/s; otherwise it rolls at road speed, which
  // leaves forwardSlip at zero.
  bool locked = w.brakeTorque > 0.0f && std::fabs(vLong) < 0.5f;
  m_spin[k] = locked ? 0.0f : vLong / radius;
  wh.forwardSlip = vLong - m_spin[k] * radius;
}

void VehicleController::SpinFree(size_t k, const Wheel& w, float dt) {
  const float radius = std::max(w.radius, 0.01f);
  // Treats the wheel as a solid disc, ½mr²; the floor keeps a massless or tiny wheel from dividing
  // by zero.
  float inertia = std::max(0.5f * w.mass * radius * radius, 1e-3f);
  float spin = m_spin[k] + (w.motorTorque / inertia) * dt;
  // The clamp lets damping stop the spin within a step but not reverse it.
  spin -= spin * std::clamp(w.wheelDampingRate * dt / inertia, 0.0f, 1.0f);
  if (w.brakeTorque > 0.0f) spin = 0.0f;
  float topSpin = std::max(maxSpeed, 1.0f) / 3.6f / radius;
  m_spin[k] = std::clamp(spin, -topSpin, topSpin);
}

bool VehicleController::SimulateWheel(size_t k, Wheel& w, const StepFrame& s, const Controls& c, float steerAngle,
                                      float wheelTorque) {
  const bool isFront = kFront[k];
  const bool isDriven = isFront ? frontWheelDrive : rearWheelDrive;
  w.steerAngle = isFront ? steerAngle : 0.0f;
  w.motorTorque = isDriven ? wheelTorque : 0.0f;
  // The handbrake adds to the foot brake, on the rear wheels only.
  w.brakeTorque = c.brake * std::max(brakeTorque, 0.0f) + (isFront ? 0.0f : c.hand * std::max(handbrakeTorque, 0.0f));

  const float radius = std::max(w.radius, 0.01f);
  const float travelMax = std::max(w.suspensionDistance, 0.0f);
  const Vector3 mount = w.transform()->position();
  RayHit hit;
  const bool grounded =
      Physics::RaycastIgnoring(mount, -s.up, hit, travelMax + radius, Physics::DefaultRaycastLayers, s.rb);
  WheelContact wh;
  float travel = 0.0f;
  if (grounded) {
    const Vector3 pointVel = s.rb->GetPointVelocity(hit.point);
    // Compression is the ray length left beyond the hit. With 0.3 m of travel and a 0.35 m radius,
    // a hit at 0.5 m gives 0.15 m; a hit at 0.3 m gives 0.35 m, of which 0.05 m goes to the bump
    // stop.
    const float load = SuspensionLoad(k, w, s, travelMax + radius - hit.distance, pointVel, travel);
    s.rb->AddForceAtPosition(s.up * load, hit.point);
    GripRoad(k, w, s, hit, pointVel, load, wh);
  } else {
    SpinFree(k, w, s.dt);
  }
  // Must come after SuspensionLoad, which reads the old value. An airborne wheel stores 0, so
  // landing starts from a fully extended spring.
  m_prevTravel[k] = travel;
  // Wrapping keeps the angle small, so a long drive does not wear away float precision.
  m_spinAngle[k] = std::fmod(m_spinAngle[k] + m_spin[k] * s.dt * math::Rad2Deg, 360.0f);
  w.SetState(grounded, wh, travel, m_spin[k], m_spinAngle[k], s.carRot);
  return grounded;
}

void VehicleController::SteadyBody(const StepFrame& s, bool anyGrounded) {
  Vector3 v = s.rb->velocity();
  if (anyGrounded) {
    // Grows with the square of speed: the default 2 gives 1800 N at 30 m/s.
    s.rb->AddForce(-s.up * (std::max(downforce, 0.0f) * v.sqrMagnitude()));
  } else {
    // Airborne: calm the tumble and turn the car back towards upright so that it lands on its wheels.
    Vector3 w = s.rb->angularVelocity();
    // Leaves out the spin about the car's own up axis, so a yaw carried into a jump is kept.
    Vector3 tumble = w - s.up * Vector3::Dot(w, s.up);
    w -= tumble * std::clamp(std::max(airStability, 0.0f) * s.dt, 0.0f, 1.0f);
    // The cross product is the axis that tips the car's up towards the world's, and it shrinks to
    // zero as the car comes level.
    w += Vector3::Cross(s.up, Vector3::up()) * (std::max(airUpright, 0.0f) * s.dt);
    s.rb->SetAngularVelocity(w);
  }
}

void VehicleController::Simulate(float dt) {
  RigidBody* rb = rigidBody();
  // Written as a negation so that a NaN dt is rejected too; later steps divide by dt.
  if (!rb || rb->isKinematic() || !(dt > 0.0f)) return;
  FindWheels();
  if (maxSpeed != m_ratiosForSpeed || gearShiftUpRPM != m_ratiosForShift || finalRatio != m_ratiosForFinal ||
      totalGears != m_ratiosForGears)
    RecalculateGears();
  rb->WakeUp();

  const std::array<Wheel*, 4> ws = wheels();
  int wheelCount = 0;
  for (Wheel* w : ws) wheelCount += w ? 1 : 0;
  if (wheelCount == 0) return;
  StepFrame s;
  s.rb = rb;
  s.dt = dt;
  s.carRot = rb->rotation();
  s.up = s.carRot * Vector3::up();
  s.fwd = s.carRot * Vector3::forward();
  s.com = rb->worldCenterOfMass();
  s.gravityVec = Physics::gravity();
  s.g = s.gravityVec.magnitude();
  // Missing wheels raise the share of the rest: 1200 kg is 300 kg each on four wheels, 400 on
  // three.
  s.cornerMass = rb->mass() / static_cast<float>(wheelCount);

  const Controls c = ReadControls();
  const float kmh = speed();
  const float speedFraction = std::clamp(std::fabs(kmh) / std::max(maxSpeed, 1.0f), 0.0f, 1.0f);
  // With the defaults, full lock is 35° at rest, about 25.4° at half of maxSpeed and 15.75° at
  // maxSpeed.
  const float steerAngle = c.steer * maxSteerAngle * (1.0f + (steerAtTopSpeed - 1.0f) * speedFraction);

  // Gearbox and engine, from the driven wheels' spin of the last step.
  float drivenSpin = 0.0f;
  int driven = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!ws[i] || !(kFront[i] ? frontWheelDrive : rearWheelDrive)) continue;
    drivenSpin += m_spin[i];
    ++driven;
  }
  if (driven) drivenSpin /= static_cast<float>(driven);
  const float wheelRpm = std::fabs(drivenSpin) * 60.0f / kTwoPi;
  ShiftGears(dt, kmh, c.throttle, wheelRpm);
  // Read after ShiftGears, which may have changed the gear; DriveTorque in turn needs the engine
  // speed TurnEngine has just set.
  const float ratio = gearRatio(m_gear) * finalRatio;
  TurnEngine(dt, c.throttle, wheelRpm, ratio);
  const float wheelTorque = DriveTorque(c.throttle, kmh, ratio, driven);

  bool all = true, any = false;
  for (size_t k = 0; k < 4; ++k) {
    if (!ws[k]) continue;
    const bool grounded = SimulateWheel(k, *ws[k], s, c, steerAngle, wheelTorque);
    all = all && grounded;
    any = any || grounded;
  }
  // Missing wheels do not count against this; the wheelCount check above ensures at least one was
  // simulated.
  m_allGrounded = all;
  m_anyGrounded = any;
  SteadyBody(s, any);
}

}  // namespace engine
