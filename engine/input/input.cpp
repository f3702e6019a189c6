/*
 * Keeps the latest input sample and the button, key and gamepad state of the one before it. Poll
 * shifts current to previous and asks the backend for a fresh sample; the Down and Up queries then
 * compare the two. Everything reads one shared state, so answers change when Poll or a reset runs.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {
struct InputState {
  std::unique_ptr<InputBackend> backend;
  InputSample current;
  bool previousButtons[3] = {false, false, false};
  std::vector<KeyCode> previousKeys;
  GamepadState previousPad;
  bool quit = false;
  bool hooked = false;
};
InputState& InputData() {
  static InputState s;
  return s;
}
bool Holds(const std::vector<KeyCode>& keys, KeyCode k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
// Guards the three-element button arrays; the mouse queries return false for any other index.
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

void Input::EnsureHooks() {
  if (InputData().hooked) return;
  InputData().hooked = true;
  Runtime::AddHook(
      FramePhase::InputPoll, [] { Input::Poll(); }, 0);
  // Previous state is cleared along with current, or a key held at the reset would read as
  // released until the next Poll. The backend itself is kept.
  Runtime::AddResetHook([](bool before) {
    if (before) return;
    InputState& s = InputData();
    s.current = InputSample{};
    s.previousButtons[0] = s.previousButtons[1] = s.previousButtons[2] = false;
    s.previousKeys.clear();
    s.previousPad = GamepadState{};
    s.quit = false;
    Screen::ResetToDefaults();
  });
}

void Input::Poll() {
  EnsureHooks();
  InputState& s = InputData();
  // The old sample must be saved before it is replaced. A key held in samples 2 and 3 gives Down
  // at 2 and Up at 4. A second Poll in the same frame would make previous equal to the first
  // sample and lose its presses.
  for (int i = 0; i < 3; ++i) s.previousButtons[i] = s.current.mouseButtons[i];
  s.previousKeys = s.current.keysHeld;
  s.previousPad = s.current.gamepad;
  // Starts empty, so whatever the backend leaves unset counts as released.
  InputSample next;
  next.mousePosition = s.current.mousePosition;  // a backend that does not move the mouse keeps it
  if (s.backend) s.backend->Poll(next);
  // Latched: later samples without the request do not clear it, but a reset does.
  if (next.quitRequested) s.quit = true;
  s.current = std::move(next);
}

void Input::SetBackend(std::unique_ptr<InputBackend> backend) {
  EnsureHooks();
  InputData().backend = std::move(backend);
}
InputBackend* Input::backend() { return InputData().backend.get(); }

int Input::touchCount() { return static_cast<int>(InputData().current.touches.size()); }
const std::vector<Touch>& Input::touches() { return InputData().current.touches; }
Touch Input::GetTouch(int index) {
  const auto& t = InputData().current.touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Log::Error("Input::GetTouch: index " + std::to_string(index) + " out of range (" + std::to_string(t.size()) +
               " touches)");
    return Touch{};
  }
  return t[static_cast<size_t>(index)];
}

Vector3 Input::mousePosition() {
  Vector2 p = InputData().current.mousePosition;
  return {p.x, p.y, 0};
}
bool Input::GetMouseButton(int b) { return ValidButton(b) && InputData().current.mouseButtons[b]; }
bool Input::GetMouseButtonDown(int b) {
  return ValidButton(b) && InputData().current.mouseButtons[b] && !InputData().previousButtons[b];
}
bool Input::GetMouseButtonUp(int b) {
  return ValidButton(b) && !InputData().current.mouseButtons[b] && InputData().previousButtons[b];
}

bool Input::GetKey(KeyCode k) { return Holds(InputData().current.keysHeld, k); }
bool Input::GetKeyDown(KeyCode k) {
  return Holds(InputData().current.keysHeld, k) && !Holds(InputData().previousKeys, k);
}
bool Input::GetKeyUp(KeyCode k) {
  return !Holds(InputData().current.keysHeld, k) && Holds(InputData().previousKeys, k);
}
bool Input::anyKey() {
  const InputSample& c = InputData().current;
  return !c.keysHeld.empty() || c.mouseButtons[0] || c.mouseButtons[1] || c.mouseButtons[2] || !c.touches.empty() ||
         std::any_of(std::begin(c.gamepad.buttons), std::end(c.gamepad.buttons),
                     [&](bool b) { return b && c.gamepad.connected; });
}
const GamepadState& Input::gamepad() { return InputData().current.gamepad; }
bool Input::GetGamepadButton(GamepadButton b) { return InputData().current.gamepad.Button(b); }
bool Input::GetGamepadButtonDown(GamepadButton b) {
  return InputData().current.gamepad.Button(b) && !InputData().previousPad.Button(b);
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
  // Button() is false on a disconnected pad, so unplugging it with a button held reads as a
  // release.
  return !InputData().current.gamepad.Button(b) && InputData().previousPad.Button(b);
}

float GamepadState::StickAxis(int raw) {
  // Raw -32768 divides to slightly below -1, hence the clamp.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  const float magnitude = std::abs(v);
  if (magnitude <= kStickDeadZone) return 0.0f;
  // Rescaling makes the output start from 0 at the dead zone's edge instead of jumping to 0.15.
  // Raw 16384 is about 0.5, giving 0.35 / 0.85, or about 0.41; copysign restores the direction.
  return std::copysign((magnitude - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}
float GamepadState::TriggerAxis(int raw) {
  // Triggers travel one way, so negative raw values clamp to 0. Raw 16384 gives 0.45 / 0.95, about
  // 0.47.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
  if (v <= kTriggerDeadZone) return 0.0f;
  return (v - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}

bool Input::quitRequested() { return InputData().quit; }

}  // namespace engine
