#pragma once
// PlayerControls: the player's car controller, on the root of every drivable car template next
// to the vehicle controller and the rigid body. Each physics step it turns the touch into the
// vehicle's throttle, brake, handbrake and steering, keeps the heading inside a cone around the
// world's forward axis, and it decides from contacts whether the drive ends at the finish
// (Finish), off the course (OffTrack) or in a crash (Crash). The level service awaits that
// result from StartPlayerAsync. It also owns the car's finish camera swing, finish particles and
// upgrade effects, and applies the announced upgrade tiers to the vehicle.
//
// States: waiting (handbrake on, touches ignored) -> driving (after StartPlayerAsync) -> ended
// (the drive's task completed; inputs are still written, but StopPlayer took control away).
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/shared_types.h"

namespace engine {
class Collider;
class SceneObject;
class ParticleSystem;
class Transform;
class VehicleController;
struct Collision;
}  // namespace engine

class EngineUpgrade;
class SuspensionUpgrade;
class SteeringUpgrade;
class TriggerHelper;

enum class VibrationType { Speed = 0, Rpm = 1 };

// Props that the roof and nose knock loose instead of crashing into: those marked LooseProp.
bool IsLooseProp(const engine::SceneObject& object);

class PlayerControls : public engine::Script {
 public:
  // The car passed a zoom trigger: the camera rig toggles its zoomed follow camera.
  static inline engine::Channel<> ZoomPassed;
  // The player really steered during a drive that was given a HUD: the HUD takes its steering
  // hint down. Raised every physics step that steers past the hint's threshold.
  static inline engine::Channel<> SteerHintDone;
  // A drive ended, with its result: raised once per drive, as its task completes. The HUD takes
  // its steering hint down on it.
  static inline engine::Channel<PlayerResult> DriveEnded;

  // --- authored ---
  engine::Ref<engine::VehicleController> m_vehicle;
  engine::Ref<TriggerHelper> _triggerHelper;      // finish, off-course and zoom contacts
  engine::Ref<TriggerHelper> _triggerHelperLose;  // crash contacts
  engine::Ref<engine::SceneObject> FinishCam;     // inactive while driving
  engine::Ref<engine::ParticleSystem> _powerUpgradeFX;
  engine::Ref<engine::ParticleSystem> _steerUpgradeFX;
  engine::Ref<engine::ParticleSystem> _suspUpgradeFX;
  std::vector<engine::Ref<engine::ParticleSystem>> _finishParticles;
  engine::Ref<engine::Transform> _rotateFinishCamera;
  float _rangeRotateFinishCamera = 60.0f;  // degrees
  float _timeToRotateFinishCamera = 3.0f;  // seconds per swing

  // --- control law ---
  float Steering = 100.0f;  // gain from finger movement (canvas units per step) to steering target
  float tarSteer = 0.0f;    // -1..1 after clamping
  float SteerLerp = 10.0f;  // per second
  float curSteer = 0.0f;
  float ThrottleInput = 1000.0f;
  float _timer = 0.0f;       // seconds to the next haptic pulse
  float JoyDeadZone = 0.1f;  // canvas units; taken from the tuning record every step
  float curThrot = 0.0f;
  float curBreak = 0.0f;
  float curHandbreak = 0.0f;
  bool _isStart = false;  // set when the drive starts; never cleared
  bool _isRightRotateFinishCamera = false;
  VibrationType vibrationType = VibrationType::Speed;
  float MaxAngle = 45.0f;  // degrees either side of the world's forward axis

  // Pulses need the engine at least this fast (revolutions per minute).
  static constexpr float kMinPulseEngineSpeed = 5.0f;
  static constexpr float kStopDrag = 3.0f;               // per second
  static constexpr float kStopDragTime = 1.5f;           // seconds
  static constexpr float kStopBrakeTorque = 1000000.0f;  // newton-metres
  static constexpr float kSwingPause = 0.5f;             // seconds before each finish-camera leg

  // Starts one drive; the task completes once, with its result, and DriveEnded is raised. A drive
  // given a HUD raises SteerHintDone when the player really steers.
  virtual engine::Task<PlayerResult> StartPlayerAsync(bool withHud);
  // Brings the car to rest and takes control away from the player.
  virtual void StopPlayer();
  virtual void SetFinishCamera(bool isEnable);
  virtual void PlayFinishParticles();
  // Debug skip: ends an open drive with Finish.
  void InstaFinishLevel();
  void AnimatePowerUpgrade();
  void AnimateSuspUpgrade();
  void AnimateSteerUpgrade();
  // Applies one tier triple to this car and its vehicle.
  void SetCarProperties(const EngineUpgrade& engineData, const SuspensionUpgrade& suspensionData,
                        const SteeringUpgrade& steeringData);

  bool driveCompleted() const { return _taskPlayer.IsCompleted(); }

  void OnCreate() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnContactBegin(const engine::Collision& collision) override;

 private:
  void OnTouchBegin(engine::Vector3 position);
  void OnTouchEnd(engine::Vector3 position);
  void OnMainContact(engine::Collider& other);
  void OnCrashContact(engine::Collider& other);
  void KeepHeadingInCone();
  void WriteInputs();
  void RotateFinishCamera();
  bool Complete(PlayerResult result);
  void HapticFailure();

  engine::CompletionSource<PlayerResult> _taskPlayer;
  bool _hasHud = false;                           // the running drive was given a HUD
  engine::Subscription m_touchBegin, m_touchEnd;  // from creation to destruction
  engine::Subscription m_upgradeState;            // while enabled
};
