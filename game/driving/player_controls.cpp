/*
 * Runs the player's car through one drive: touches set throttle and brakes, the physics step turns
 * finger movement into steering and writes all inputs to the vehicle, and contacts decide how the
 * drive ends. StartPlayerAsync opens a drive and returns its task; each ending goes through
 * Complete, where the first result wins. Before the start the car is held on its handbrake.
 * Upgrade announcements retune the vehicle and its wheels, and the remaining methods play haptics,
 * finish and upgrade effects.
 */
#include "game/driving/player_controls.h"

#include <string>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_shape.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/wheel.h"
#include "game/audio/haptics_service.h"
#include "game/driving/input_listener.h"
#include "game/driving/joystick.h"
#include "game/driving/loose_prop.h"
#include "game/driving/trigger_helper.h"
#include "game/driving/tuning.h"
#include "game/progression/progression_requests.h"
#include "game/progression/tier_upgrades.h"
#include "game/progression/upgrades_manager.h"

namespace math = engine::math;
using engine::RigidBody;
using engine::Vector3;

bool IsLooseProp(const engine::SceneObject& object) { return object.Get<LooseProp>() != nullptr; }

namespace {

// Both crash handlers skip these tags, so touching a finish or zoom trigger never counts as
// hitting scenery; OnMainContact is what answers them.
bool EndsNothing(const std::string& tag) { return tag == "Finish" || tag == "Zoom"; }

// Scenery that crashes the car: the default layer, coins excepted.
bool IsScenery(const engine::SceneObject& go) {
  return go.layer() == engine::LayerSet::NameToLayer("Default") && !go.HasTag("Coin");
}

void FadeJoystick() {
  if (Joystick* j = Joystick::Inst.get()) j->DisableJoystickVisuals();
}

}  // namespace

// --- life --------------------------------------------------------------------------------------

void PlayerControls::OnCreate() {
  // A vehicle that is already assigned is kept; the lookup on this object is only the fallback.
  if (!m_vehicle) m_vehicle = Get<engine::VehicleController>();
  SetFinishCamera(false);
  m_touchBegin = InputListener::TouchScreen.Add(this, &PlayerControls::OnTouchBegin);
  m_touchEnd = InputListener::ReleaseScreen.Add(this, &PlayerControls::OnTouchEnd);
  // The helpers may call back after this script is gone, so the lambdas hold a Ref and test it
  // instead of using a bare `this`.
  engine::Ref<PlayerControls> self = this;
  if (TriggerHelper* main = _triggerHelper.get())
    main->SetOnTriggerEnterAction([self](engine::Collider& c) {
      if (self) self->OnMainContact(c);
    });
  if (TriggerHelper* lose = _triggerHelperLose.get())
    lose->SetOnTriggerEnterAction([self](engine::Collider& c) {
      if (self) self->OnCrashContact(c);
    });
}

void PlayerControls::OnEnabled() {
  // Upgrade news is heard only while enabled, whereas the touch subscriptions last from OnCreate
  // to OnDestroyed.
  m_upgradeState = UpgradesManager::AnnounceCurrentUpgradeState.Add(this, &PlayerControls::SetCarProperties);
}

void PlayerControls::OnDisabled() { m_upgradeState.End(); }

void PlayerControls::OnFirstFrame() {
  // Requested on the first frame, when OnEnabled has already subscribed, so an announcement made
  // in answer reaches SetCarProperties.
  ProgressionRequests::Target().AnnounceCurrentTiers();
  vibrationType = VibrationType::Rpm;
}

void PlayerControls::OnDestroyed() {
  m_touchBegin.End();
  m_touchEnd.End();
}

// --- drive -------------------------------------------------------------------------------------

engine::Task<PlayerResult> PlayerControls::StartPlayerAsync(bool withHud) {
  _taskPlayer = engine::CompletionSource<PlayerResult>();
  _hasHud = withHud;
  // Must be set before the OnTouchBegin call below, which returns at once while no drive is
  // running.
  _isStart = true;
  // The press that started the drive (on the menu's play area) is its first touch: a finger
  // still held opens the throttle now rather than after a lift and a second press.
  if (InputListener::mouseDown) OnTouchBegin(InputListener::TouchPosition);
  return _taskPlayer.Task();
}

// Settles the drive once. A later contact finds the result already set and gets false, so
// DriveEnded is not raised twice. The car itself is not stopped here: the finish paths call
// StopPlayer first.
bool PlayerControls::Complete(PlayerResult result) {
  if (!_taskPlayer.TrySetResult(result)) return false;
  // The source a car is created with stands for no drive: ending it tells nobody.
  if (_isStart) DriveEnded.Raise(result);
  return true;
}

void PlayerControls::HapticFailure() {
  if (HapticsService* h = HapticsService::Instance.get()) h->Failure();
}

void PlayerControls::StopPlayer() {
  if (RigidBody* body = Get<RigidBody>()) {
    // The drag tween can outlive the body, so both lambdas check the Ref before they touch it.
    engine::Ref<RigidBody> ref = body;
    engine::Tweens::To([ref] { return ref ? ref->drag() : 0.0f; },
                       [ref](float v) {
                         if (ref) ref->SetDrag(v);
                       },
                       kStopDrag, kStopDragTime)
        .SetTarget(body);
  }
  if (engine::VehicleController* v = m_vehicle.get()) {
    v->canControl = false;
    v->brakeTorque = kStopBrakeTorque;
    v->StopEngine();
  }
}

void PlayerControls::InstaFinishLevel() {
  if (driveCompleted()) return;
  StopPlayer();
  FadeJoystick();
  Complete(PlayerResult::Finish);
}

// --- touches and the control law ---------------------------------------------------------------

void PlayerControls::OnTouchBegin(Vector3) {
  if (!_isStart) return;
  // Full throttle from the first contact; it stays until the touch ends, since finger movement
  // affects only the steering.
  curThrot = ThrottleInput;
  curBreak = 0.0f;
  curHandbreak = 0.0f;
}

void PlayerControls::OnTouchEnd(Vector3) {
  if (!_isStart) return;
  curThrot = 0.0f;
  curBreak = 1.0f;
  curHandbreak = 1.0f;
  // Only the target is zeroed; curSteer eases back to the middle over the following physics steps.
  tarSteer = 0.0f;
}

// Limits the yaw to MaxAngle either side of world heading 0, leaving pitch and roll as they are.
// Angles above 180 count as left of it: with MaxAngle 60, a yaw of 100 becomes 60 and one of 250
// becomes 300, while 350 is within the cone and stays.
void PlayerControls::KeepHeadingInCone() {
  engine::Transform* t = transform();
  const Vector3 e = t->eulerAngles();
  if (e.y > 180.0f && e.y < 360.0f - MaxAngle)
    t->SetEulerAngles({e.x, 360.0f - MaxAngle, e.z});
  else if (e.y <= 180.0f && e.y > MaxAngle)
    t->SetEulerAngles({e.x, MaxAngle, e.z});
}

void PlayerControls::OnPhysicsStep() {
  if (!_isStart) {
    tarSteer = curSteer = 0.0f;
    curBreak = 0.0f;
    curHandbreak = 1.0f;
    WriteInputs();
    return;
  }
  KeepHeadingInCone();
  // Read again on each step, so a tuning change takes effect during a drive.
  JoyDeadZone = driving::GeneralTuning().JoyDeadFactor;
  if (InputListener::mouseDown) {
    Joystick* joystick = Joystick::Inst.get();
    // Steers by how far the finger moved since the last step, not by where the knob sits: a finger
    // held still gives 0 and the target returns to straight ahead.
    const float h = joystick ? joystick->MoveChange.x : 0.0f;
    if (math::Abs(h) >= JoyDeadZone) {
      tarSteer = h * Steering;
      // The hint asks for more than a movement past the dead zone: the knob must also be over a
      // fifth of the radius to one side.
      if (joystick && math::Abs(joystick->MoveVecNormal.x) > 0.2f)
        if (_hasHud) SteerHintDone.Raise();
    } else {
      tarSteer = 0.0f;
    }
  } else {
    // The handbrake holds the released car; the brake from the touch-end lasts until here.
    curBreak = 0.0f;
    curHandbreak = 1.0f;
  }
  // Clamped before smoothing, so a very fast swipe approaches full lock no quicker than one that
  // just reaches it.
  tarSteer = math::Clamp(tarSteer, -1.0f, 1.0f);
  // Closes a fixed share of the gap per step. With SteerLerp 10 and a 0.02 s step that is 20%:
  // towards a target of 1 the steering goes 0, 0.2, 0.36.
  curSteer = math::Lerp(curSteer, tarSteer, SteerLerp * engine::Time::fixedDeltaTime);
  WriteInputs();
}

void PlayerControls::WriteInputs() {
  engine::VehicleController* v = m_vehicle.get();
  if (!v) return;
  v->steerInput = curSteer;
  v->throttleInput = curThrot;
  v->handbrakeInput = curHandbreak;
  v->brakeInput = curBreak;
}

// --- haptics -----------------------------------------------------------------------------------

void PlayerControls::OnFrame() {
  engine::VehicleController* v = m_vehicle.get();
  // Pulses need a running drive, an open throttle and enough engine speed. The timer stands still
  // meanwhile, so a remaining wait resumes where it stopped.
  if (!_isStart || curThrot == 0.0f || !v || v->engineRPM() < kMinPulseEngineSpeed) return;
  const float dt = engine::Time::deltaTime;
  if (_timer > 0.0f) {
    _timer -= dt;
    return;
  }
  const float span = v->maxEngineRPM - v->minEngineRPM;
  // With a range of 1000 to 7000 rpm, 4000 rpm gives span 6000 and above 3000, so the wait is 0.5
  // * 6000 / 9000 = 0.33 s.
  const float above = v->engineRPM() - v->minEngineRPM;
  // Every 0.5 s at the lowest engine speed, every 0.25 s at the highest.
  const float denominator = span + above;
  // The guard avoids dividing by zero when the engine range is empty, and the 0.01 s floor keeps
  // the wait positive.
  _timer = math::Max(denominator > 0.0f ? 0.5f * span / denominator : 0.0f, 0.01f);
  if (HapticsService* h = HapticsService::Instance.get()) h->LightImpact();
  _timer -= dt;
}

// --- contacts ----------------------------------------------------------------------------------

void PlayerControls::OnMainContact(engine::Collider& other) {
  if (driveCompleted()) return;
  const std::string& tag = other.tag();
  if (tag == "Finish") {
    StopPlayer();
    FadeJoystick();
    Complete(PlayerResult::Finish);
  } else if (tag == "Lose") {
    // Unlike the finish, leaving the track does not call StopPlayer; only the joystick fades and
    // the result is reported.
    FadeJoystick();
    HapticFailure();
    Complete(PlayerResult::OffTrack);
  } else if (tag == "Zoom") {
    // A trigger nobody heard stays for the camera rig that may still come.
    if (ZoomPassed.count() > 0) {
      // Listeners are told before the trigger is destroyed, and destroying it makes each zoom
      // trigger work once.
      ZoomPassed.Raise();
      Destroy(other.sceneObject());
    }
  }
}

void PlayerControls::OnCrashContact(engine::Collider& other) {
  if (driveCompleted() || EndsNothing(other.tag())) return;
  // With all wheels on the ground this volume has no effect: it neither ends the drive nor knocks
  // props loose.
  if (m_vehicle && m_vehicle->allWheelsGrounded()) return;
  engine::SceneObject* go = other.sceneObject();
  // Tested before the scenery rule, because a loose prop on the default layer would otherwise end
  // the drive. Turning kinematic off hands the prop to the physics simulation.
  if (RigidBody* body = go->Get<RigidBody>(); body && IsLooseProp(*go)) {
    body->SetIsKinematic(false);
    return;
  }
  if (IsScenery(*go)) {
    HapticFailure();
    Complete(PlayerResult::Crash);
  }
}

// Handles solid contacts of the car's own body. Unlike OnCrashContact it applies whatever the
// wheels are doing, and it frees any object with a rigid body without asking for the LooseProp
// mark.
void PlayerControls::OnContactBegin(const engine::Collision& collision) {
  engine::SceneObject* go = collision.sceneObject;
  if (driveCompleted() || !go || EndsNothing(go->tag())) return;
  RigidBody* body = go->Get<RigidBody>();
  // The touched object may have no body of its own, in which case the one reported by the
  // collision is used.
  if (!body) body = collision.rigidBody;
  // Props never crash the car.
  if (body) {
    body->SetIsKinematic(false);
    return;
  }
  // Wheels and terrain are ruled out first, since they could sit on the default layer and pass for
  // scenery.
  if (go->Get<engine::Wheel>() || go->Get<engine::Terrain>() || go->Get<engine::TerrainShape>()) return;
  if (IsScenery(*go)) {
    HapticFailure();
    Complete(PlayerResult::Crash);
  }
}

// --- finish and upgrade effects ----------------------------------------------------------------

void PlayerControls::SetFinishCamera(bool isEnable) {
  if (engine::SceneObject* cam = FinishCam.get()) cam->SetShown(isEnable);
  // Enabling also starts the swing, which then keeps itself going from its own completion
  // callback.
  if (isEnable) RotateFinishCamera();
}

// Each swing starts from the current rotation and flips the direction for the next. With a range
// of 30 degrees and the first swing to the right, the rig goes from 0 to +30, back to 0, and so
// on: it sways between its start and one side, not evenly around the start.
void PlayerControls::RotateFinishCamera() {
  engine::Transform* rig = _rotateFinishCamera.get();
  if (!rig) return;
  const float angle = _isRightRotateFinishCamera ? _rangeRotateFinishCamera : -_rangeRotateFinishCamera;
  const engine::Quaternion target = rig->localRotation() * engine::Quaternion::AngleAxis(angle, Vector3::up());
  _isRightRotateFinishCamera = !_isRightRotateFinishCamera;
  engine::Ref<PlayerControls> self = this;
  engine::RotateLocalTo(rig, target, _timeToRotateFinishCamera)
      .SetEase(engine::Ease::InOutSine)
      .SetDelay(kSwingPause)
      .OnComplete([self] {
        if (self) self->RotateFinishCamera();
      });
}

void PlayerControls::PlayFinishParticles() {
  for (const auto& ps : _finishParticles)
    if (ps) ps->Play();
}

namespace {

// The effect is optional, and so is the animator; either one plays without the other.
void PlayUpgradeEffect(engine::ParticleSystem* fx, engine::SceneObject* car, const char* trigger) {
  if (fx) fx->Play();
  if (auto* animator = car->Get<engine::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

void PlayerControls::AnimatePowerUpgrade() { PlayUpgradeEffect(_powerUpgradeFX, sceneObject(), "powerUpgrade"); }
void PlayerControls::AnimateSuspUpgrade() { PlayUpgradeEffect(_suspUpgradeFX, sceneObject(), "gripUpgrade"); }
void PlayerControls::AnimateSteerUpgrade() { PlayUpgradeEffect(_steerUpgradeFX, sceneObject(), "steerUpgrade"); }

// Copies the three upgrade tiers into the car. The heading limit and steering strength are stored
// here and apply even without a vehicle; the engine and wheel values need one.
void PlayerControls::SetCarProperties(const EngineUpgrade& engineData, const SuspensionUpgrade& suspensionData,
                                      const SteeringUpgrade& steeringData) {
  MaxAngle = steeringData.MaxAngle();
  Steering = steeringData.Steering();
  engine::VehicleController* v = m_vehicle.get();
  if (!v) return;
  v->gearShiftUpRPM = engineData.GearShiftUpRPM();
  v->finalRatio = engineData.FinalDriveRatio();
  v->maxEngineTorque = engineData.MaxEngineTorque();
  v->maxEngineTorqueAtRPM = engineData.MaxEngineTorqueAtRPM();
  v->maxSpeed = engineData.MaxSpeed();
  v->minEngineRPM = engineData.LowestEngineRPM();
  v->maxEngineRPM = engineData.HighestEngineRPM();
  const auto wheels = v->wheels();  // FL, FR, RL, RR
  for (size_t i = 0; i < wheels.size(); ++i) {
    engine::Wheel* w = wheels[i];
    if (!w) continue;
    // Relies on the wheel order above: indices 0 and 1 take the front suspension values, the rest
    // the back ones. Tyre stiffness is the same for all wheels.
    const bool front = i < 2;
    w->suspensionSpring.spring = front ? suspensionData.FrontSuspensionSpring() : suspensionData.BackSuspensionSpring();
    w->suspensionSpring.damper =
        front ? suspensionData.FrontSuspensionDamping() : suspensionData.BackSuspensionDamping();
    w->forwardFriction.stiffness = suspensionData.ForwardStiffness();
    w->sidewaysFriction.stiffness = suspensionData.SidewaysStiffness();
  }
  // Called last, once the new shift point, final ratio, torque and engine speed limits are in
  // place.
  v->RecalculateGears();
}
