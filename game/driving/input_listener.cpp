/*
 * Merges touch and gamepad input into one stream of shared positions and began, held and ended
 * events. Each frame settles the A button first, then the pause state, then either the virtual
 * finger (no touches) or touch 0. Both sources go through Convert and then Raise, in that order,
 * because Raise measures and sends the positions Convert has just stored. Raise is also what flips
 * mouseDown during play.
 */
#include "game/driving/input_listener.h"
#include "game/components/play_state.h"
#include "game/driving/pad_default_button.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/pointer_router.h"

using engine::Camera;
using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

namespace {

// The shared values outlive any one listener, so a hook installed once clears them on the later of
// a reset's two calls; the static flag keeps later listeners from adding it again.
void EnsureResetHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Runtime::AddResetHook([](bool before) {
    if (!before) InputListener::ClearShared();
  });
}

}  // namespace

void InputListener::ClearShared() {
  mouseDown = false;
  TouchPosition = InputWorldPosition = InputViewportPosition = Vector3::zero();
  InputWorldPositionStart = InputViewportPositionStart = Vector3::zero();
  InputWorldPositionChange = InputViewportPositionChange = Vector3::zero();
  cam.reset();
}

void InputListener::OnCreate() {
  EnsureResetHook();
  Input::EnsureHooks();
  std::vector<Camera*> cameras = FindAll<Camera>();
  camera = cameras.empty() ? nullptr : cameras.front();
  Camera* main = Camera::main();
  // Readers get the main camera here, while Convert uses `camera`, so the two can differ in a
  // scene with several cameras.
  cam = main ? main : camera.get();
}

bool InputListener::PadThrottle() const {
  const engine::GamepadState& pad = Input::gamepad();
  if (!pad.connected) return false;
  if (pad.Button(engine::GamepadButton::A) && !m_padPressSpent) return true;
  // The threshold depends on the current state: a trigger at 0.4 keeps an open throttle open but
  // does not open a closed one.
  return pad.rightTrigger >= (m_padDown ? kPadRelease : kPadPress);
}

void InputListener::OnFrame() {
  // A on a screen with a main button presses that button; the press is spent until A is let go.
  if (Input::GetGamepadButtonDown(engine::GamepadButton::A) && PadDefaultButton::PressShown()) m_padPressSpent = true;
  if (!m_padPressSpent &&
      (Input::GetGamepadButtonDown(engine::GamepadButton::A) || Input::GetGamepadButtonUp(engine::GamepadButton::A))) {
    const engine::Vector2 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                                 static_cast<float>(engine::Screen::height()) * 0.5f};
    if (Input::GetGamepadButton(engine::GamepadButton::A))
      engine::PointerRouter::PointerDown(centre, kPadPointer);
    else
      engine::PointerRouter::PointerUp(centre, kPadPointer);
  }
  // Cleared only after the pointer block above, so the release of a spent press is not sent on as
  // a PointerUp without its PointerDown.
  if (m_padPressSpent && !Input::GetGamepadButton(engine::GamepadButton::A)) m_padPressSpent = false;
  // Nothing below the pause panel takes input (the pad's A still presses the panel's buttons): a
  // finger down when the game paused is let go, so the car holds on its handbrake, and touches
  // wait until the game resumes.
  if (PlayState::IsPaused()) {
    // Raise clears mouseDown, so the release goes out once and not on each paused frame.
    if (mouseDown) Raise(TouchPhase::Ended);
    m_padDown = false;
    return;
  }
  if (Input::touchCount() == 0) {
    const bool throttle = PadThrottle();
    if (throttle && !m_padDown) {
      m_padDown = true;
      m_padPosition = {static_cast<float>(engine::Screen::width()) * 0.5f,
                       static_cast<float>(engine::Screen::height()) * 0.5f, kTouchDepth};
      Publish(m_padPosition, TouchPhase::Began);
    } else if (throttle) {
      // Half stick on a 1000 pixel wide screen with a 0.02 s frame slides 0.5 * 2.5 * 1000 * 0.02
      // = 25 pixels.
      const float slide = Input::gamepad().leftX * kPadSlideSpeed * static_cast<float>(engine::Screen::width()) *
                          engine::Time::deltaTime;
      m_padPosition.x += slide;
      Publish(m_padPosition, slide != 0.0f ? TouchPhase::Moved : TouchPhase::Stationary);
    } else if (m_padDown) {
      m_padDown = false;
      Publish(m_padPosition, TouchPhase::Ended);
    }
    return;
  }
  // A finger on the screen replaces the pad's; its own began event follows.
  m_padDown = false;
  const engine::Touch touch = Input::GetTouch(0);
  Convert({touch.position.x, touch.position.y, kTouchDepth});
  // With more fingers down the positions still follow touch 0, but no event goes out and mouseDown
  // keeps its value.
  if (Input::touchCount() == 1) Raise(touch.phase);
}

void InputListener::Convert(Vector3 screenPosition) {
  TouchPosition = screenPosition;
  if (Camera* c = camera.get()) {
    InputWorldPosition = c->ScreenToWorldPoint(TouchPosition);
    InputViewportPosition = c->ScreenToViewportPoint(TouchPosition);
  } else {
    // Without a camera the screen itself is the viewport, so the joystick still steers.
    InputWorldPosition = TouchPosition;
    InputViewportPosition = {TouchPosition.x / static_cast<float>(engine::Screen::width()),
                             TouchPosition.y / static_cast<float>(engine::Screen::height()), kTouchDepth};
  }
  InputWorldPosition.z = 0.0f;
}

// Began stores the origin that later phases subtract: a touch begun at viewport x 0.5 and now at
// 0.7 has a change of 0.2. Handlers run before mouseDown changes, so a release handler still reads
// it as true.
void InputListener::Raise(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      InputWorldPositionStart = InputWorldPosition;
      InputViewportPositionStart = InputViewportPosition;
      InputWorldPositionChange = InputViewportPositionChange = Vector3::zero();
      TouchScreen.Raise(TouchPosition);
      mouseDown = true;
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      InputWorldPositionChange = InputWorldPosition - InputWorldPositionStart;
      InputViewportPositionChange = InputViewportPosition - InputViewportPositionStart;
      HoldScreen.Raise(TouchPosition);
      break;
    case TouchPhase::Ended:
      InputWorldPositionChange = InputWorldPosition - InputWorldPositionStart;
      InputViewportPositionChange = InputViewportPosition - InputViewportPositionStart;
      ReleaseScreen.Raise(TouchPosition);
      mouseDown = false;
      break;
    case TouchPhase::Canceled: break;
  }
}

// Drops the touch without raising ReleaseScreen, so touch-end handlers do not run. A throttle
// still held on the pad begins a new virtual touch at the screen centre on the next unpaused frame
// without touches.
void InputListener::Reset() {
  mouseDown = false;
  m_padDown = false;
}
