#pragma once
// Input: touches, mouse buttons and keys as sampled once per frame in the InputPoll phase.
// Positions are screen pixels with the origin at the bottom-left and y up. The backend decides
// where the samples come from: null (nothing pressed), scripted (a list of frames), or SDL
// (the window's mouse, fingers and keyboard; the left mouse button acts as one touch). One
// gamepad is read as well: the first one connected, taken over by the next when it is unplugged.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/input/key_code.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Menu,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

// The gamepad as sampled this frame. Sticks are -1..1 (x right, y up), triggers 0..1, both zero
// inside the dead zone and rescaled outside it so that they still reach full travel.
struct GamepadState {
  static constexpr float kStickDeadZone = 0.15f;    // fraction of the stick's travel
  static constexpr float kTriggerDeadZone = 0.05f;  // fraction of the trigger's travel

  bool connected = false;
  float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
  float leftTrigger = 0, rightTrigger = 0;
  bool buttons[static_cast<int>(GamepadButton::Count)] = {};

  bool Button(GamepadButton b) const { return connected && buttons[static_cast<int>(b)]; }
  // Raw device values to the ranges above (SDL's axes are -32768..32767).
  static float StickAxis(int raw);
  static float TriggerAxis(int raw);
};

// One frame's raw sample, as delivered by a backend.
struct InputSample {
  std::vector<Touch> touches;  // phases as seen this frame
  Vector2 mousePosition;
  bool mouseButtons[3] = {false, false, false};  // left, right, middle: held
  std::vector<KeyCode> keysHeld;
  GamepadState gamepad;
  bool quitRequested = false;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills the sample for the frame about to run.
  virtual void Poll(InputSample& sample) = 0;
};

class Input {
 public:
  static int touchCount();
  // A copy of touch i; out of range gives a default touch and a logged error.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported() { return true; }

  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  // pressed this frame
  static bool GetMouseButtonUp(int button);    // released this frame

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();

  // The gamepad of this frame (not connected when there is none).
  static const GamepadState& gamepad();
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);  // pressed this frame
  static bool GetGamepadButtonUp(GamepadButton button);    // released this frame

  // True once the window (or the user) asked to quit.
  static bool quitRequested();

  // Replaces the backend (nullptr: the null backend). The backend survives Reset; the state of
  // the last sample is cleared by Reset.
  static void SetBackend(std::unique_ptr<InputBackend> backend);
  static InputBackend* backend();

  // Samples the backend now; the InputPoll hook calls it once per frame.
  static void Poll();
  // Makes sure the poll hook is installed (called on first use of the module).
  static void EnsureHooks();
};

}  // namespace engine
