#pragma once
// InputListener: turns the first touch into three game-wide events and shared positions. One
// listener sits in each level scene; everything it publishes is static, so every reader sees the
// values of the one active listener. Events are raised only while exactly one finger is down, and
// before mouseDown changes, so a touch-begin receiver still reads mouseDown false.
//
// A gamepad drives through the same events as a virtual finger, so the car answers it with the
// touch's own control law: the throttle (right trigger or A) puts the finger down at the screen
// centre, the left stick slides it sideways while it is held, letting go lifts it (handbrake).
// A real touch takes over from the virtual finger. A also presses a shown screen's main button
// (PadDefaultButton: continue, use the new car), or else what is at the screen centre, as a
// finger put down there would; a press spent on a main button does not also open the throttle.
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/components/play_state.h"

namespace engine {
class Camera;
enum class TouchPhase;
}  // namespace engine

class InputListener : public engine::Script {
 public:
  // Depth of every converted point, world units in front of the camera.
  static constexpr float kTouchDepth = 10.0f;

  // Each passes the touch's screen position (pixels, z = 10).
  static inline engine::Channel<engine::Vector3> TouchScreen;
  static inline engine::Channel<engine::Vector3> ReleaseScreen;
  static inline engine::Channel<engine::Vector3> HoldScreen;

  // The screen is held: PlayState keeps it, for the props and screens below the driving module.
  static inline bool& mouseDown = PlayState::screenHeld;
  static inline engine::Vector3 TouchPosition;
  static inline engine::Vector3 InputWorldPosition;
  static inline engine::Vector3 InputViewportPosition;
  static inline engine::Vector3 InputWorldPositionStart;
  static inline engine::Vector3 InputViewportPositionStart;
  static inline engine::Vector3 InputWorldPositionChange;
  static inline engine::Vector3 InputViewportPositionChange;
  // The shared camera: the main camera, or the first camera found when there is none.
  static inline engine::Ref<engine::Camera> cam;

  // The trigger counts as pressed past kPadPress and as released below kPadRelease, so a
  // trigger resting near one value does not flicker between throttle and handbrake.
  static constexpr float kPadPress = 0.5f;    // fraction of the trigger's travel
  static constexpr float kPadRelease = 0.3f;  // fraction of the trigger's travel
  // How fast full stick slides the virtual finger, screen widths per second. About what full
  // steering asks of a finger on the first steering tier; less stick steers proportionally less.
  static constexpr float kPadSlideSpeed = 2.5f;
  // The UI pointer the A button presses with, apart from fingers and other injected pointers.
  static constexpr int kPadPointer = -2;

  // The camera every conversion of this listener uses: the first of the scene at creation.
  engine::Ref<engine::Camera> camera;

  void OnCreate() override;
  void OnFrame() override;
  // Clears mouseDown, for a touch that was cancelled or ended under a second finger.
  void Reset() override;

  // True while the gamepad holds the virtual finger down.
  bool padFingerDown() const { return m_padDown; }

  // Puts every shared value back to its start (the module's reset hook does this).
  static void ClearShared();

 private:
  // Sets the shared positions from a screen position, then raises the event of a phase.
  void Convert(engine::Vector3 screenPosition);
  void Raise(engine::TouchPhase phase);
  void Publish(engine::Vector3 screenPosition, engine::TouchPhase phase) {
    Convert(screenPosition);
    Raise(phase);
  }
  bool PadThrottle() const;

  bool m_padDown = false;
  bool m_padPressSpent = false;   // A pressed a main button and is still held
  engine::Vector3 m_padPosition;  // screen pixels
};
