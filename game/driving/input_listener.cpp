#include "game/driving/input_listener.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"

using engine::Camera;
using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

namespace {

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

void InputListener::Awake() {
  EnsureResetHook();
  Input::EnsureHooks();
  std::vector<Camera*> cameras = FindObjectsOfType<Camera>();
  camera = cameras.empty() ? nullptr : cameras.front();
  Camera* main = Camera::main();
  cam = main ? main : camera.get();
}

void InputListener::Update() {
  if (Input::touchCount() == 0) return;
  const engine::Touch touch = Input::GetTouch(0);
  TouchPosition = {touch.position.x, touch.position.y, kTouchDepth};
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
  if (Input::touchCount() != 1) return;

  switch (touch.phase) {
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
    case TouchPhase::Canceled:
      break;
  }
}

void InputListener::Reset() { mouseDown = false; }
