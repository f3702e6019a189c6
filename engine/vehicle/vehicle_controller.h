#pragma once
// VehicleController: an arcade-leaning car model on a RigidBody with four Wheels.
//
// Model, per physics step (run just before the world steps, after every OnPhysicsStep):
//  - Suspension: each wheel casts a ray from its mount along the car's down axis. Where it hits,
//    travel x (0 = fully extended) gives the load F = sprung weight + spring × (x − rest) +
//    damper × dx/dt, never negative, so the car rests at targetPosition on flat ground. The
//    damper is capped at what stops the corner within one step, so stiff authored values cannot
//    make it ring; at full compression a bump stop absorbs the rest of the landing, which is why
//    the car lands from jumps without bouncing away.
//  - Tyres: at each contact, the longitudinal force (drive torque ÷ radius, or the brake) and the
//    lateral force (what cancels the sideways slip within a step) are each capped by the wheel's
//    friction curve × stiffness × load, then together by the friction circle. They act at the
//    contact point raised to the height of the centre of mass (tyreForceHeight), so cornering
//    cannot roll the car over while it still leans on its springs.
//  - Engine and gearbox: engine speed follows the driven wheels through the current gear and
//    the final drive, held between minEngineRPM and maxEngineRPM (the clutch slips below). The
//    torque curve peaks at maxEngineTorque at maxEngineTorqueAtRPM and falls off towards both ends
//    (to 55 % at the top). RecalculateGears spaces the gears so that the top gear meets maxSpeed
//    at gearShiftUpRPM; the box shifts up above gearShiftUpRPM and down when the lower gear would
//    stay below it. Drive torque is cut at maxSpeed (the limiter).
//  - Steering is by angle, no Ackermann: both front wheels turn steerInput × maxSteerAngle, less
//    at speed (steerAtTopSpeed). The handbrake locks the rear wheels. With canControl false the
//    inputs are ignored and every wheel brakes with brakeTorque.
//  - In the air the car's roll and pitch spin is damped (airStability) and it is turned back
//    towards upright (airUpright), so that it lands on its wheels.
#include <array>
#include <cstddef>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {

class RigidBody;
class Wheel;
struct RayHit;
struct Vector3;
struct WheelContact;

class VehicleController : public Script {
 public:
  bool executeAlways() const override { return false; }

  // Driver inputs, clamped to -1..1 when used (values beyond count as full). Negative throttle
  // drives in reverse once the car is slow.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float handbrakeInput = 0.0f;
  float steerInput = 0.0f;  // positive to the right
  bool canControl = true;

  float brakeTorque = 3000.0f;      // newton-metres per wheel at full brake
  float handbrakeTorque = 6000.0f;  // newton-metres per rear wheel at full handbrake
  float maxSteerAngle = 35.0f;      // degrees at the front wheels
  float steerAtTopSpeed = 0.45f;    // fraction of maxSteerAngle left at maxSpeed

  // Engine and gearbox.
  float maxEngineTorque = 300.0f;        // newton-metres
  float maxEngineTorqueAtRPM = 4500.0f;  // revolutions per minute
  float minEngineRPM = 1000.0f;          // revolutions per minute
  float maxEngineRPM = 7800.0f;          // revolutions per minute
  float gearShiftUpRPM = 6750.0f;        // revolutions per minute
  float finalRatio = 3.23f;              // final drive ratio
  float maxSpeed = 110.0f;               // kilometres per hour
  int totalGears = 5;                    // forward gears, 1..8
  bool frontWheelDrive = false;
  bool rearWheelDrive = true;

  // Handling aids.
  float tyreForceHeight = 0.0f;  // 0 = tyre forces act at the centre of mass height, 1 = at the contact
  float airStability = 3.0f;     // per second, damping of roll and pitch spin while airborne
  float airUpright = 6.0f;       // per second², how hard an airborne car turns back upright
  float downforce = 2.0f;        // newtons per (metre per second)² pressing a grounded car down

  // Wheels; when none is set they are found among the children by position (front/rear by z,
  // left/right by x) on first use.
  Ref<Wheel> FrontLeftWheel;
  Ref<Wheel> FrontRightWheel;
  Ref<Wheel> RearLeftWheel;
  Ref<Wheel> RearRightWheel;

  // Recomputes the gear ratios from maxSpeed, gearShiftUpRPM, finalRatio and the wheel radius.
  void RecalculateGears();
  void StopEngine();
  void StartEngine();
  bool engineRunning() const { return m_engineRunning; }

  float engineRPM() const { return m_engineRPM; }  // revolutions per minute
  int currentGear() const { return m_gear; }       // 0 = first gear, -1 = reverse
  float gearRatio(int gear) const;
  float speed() const;  // kilometres per hour along the car's forward axis
  bool allWheelsGrounded() const { return m_allGrounded; }
  bool anyWheelGrounded() const { return m_anyGrounded; }
  // Engine torque (newton-metres) at an engine speed on full throttle.
  float EngineTorqueAt(float rpm) const;

  RigidBody* rigidBody() const;
  std::array<Wheel*, 4> wheels() const;  // FL, FR, RL, RR (null where missing)

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // Internal: one physics step of dt seconds (called by the vehicle module before the world steps).
  void Simulate(float dt);

 private:
  struct StepFrame;
  struct Controls;

  void FindWheels();
  int TopGear() const;
  // One step, in the order the model runs: the driver's controls, the gearbox, the engine's
  // speed and the torque it sends to each driven wheel, every wheel on its own, then the body.
  Controls ReadControls() const;
  void ShiftGears(float dt, float kmh, float throttle, float wheelRpm);
  void TurnEngine(float dt, float throttle, float wheelRpm, float ratio);
  float DriveTorque(float throttle, float kmh, float ratio, int driven) const;
  // Steers, drives and brakes one wheel, casts its suspension ray and applies its forces; true
  // when it touches the ground.
  bool SimulateWheel(size_t k, Wheel& w, const StepFrame& s, const Controls& c, float steerAngle, float wheelTorque);
  // The spring, damper and bump stop's push on a grounded corner; sets its travel.
  float SuspensionLoad(size_t k, const Wheel& w, const StepFrame& s, float compression, const Vector3& pointVel,
                       float& travel) const;
  // The tyre's forces at the contact, capped by grip and the friction circle; fills the contact.
  void GripRoad(size_t k, const Wheel& w, const StepFrame& s, const RayHit& hit, const Vector3& pointVel, float load,
                WheelContact& wh);
  void SpinFree(size_t k, const Wheel& w, float dt);
  // Downforce on the ground; in the air, the tumble damped and the car turned upright.
  void SteadyBody(const StepFrame& s, bool anyGrounded);

  bool m_engineRunning = true;
  float m_engineRPM = 0.0f;
  int m_gear = 0;
  float m_shiftTimer = 0.0f;
  std::array<float, 8> m_ratios{};
  float m_reverseRatio = 3.5f;
  float m_ratiosForSpeed = -1.0f;  // maxSpeed the ratios were computed for
  float m_ratiosForShift = -1.0f;
  float m_ratiosForFinal = -1.0f;
  int m_ratiosForGears = -1;
  bool m_allGrounded = false;
  bool m_anyGrounded = false;
  std::array<float, 4> m_prevTravel{};
  std::array<float, 4> m_spinAngle{};
  std::array<float, 4> m_spin{};
  Ref<RigidBody> m_body;
};

}  // namespace engine
