#pragma once
// Input: touches, mouse buttons and keys as sampled once per frame in the InputPoll phase.
// Positions are screen pixels with the origin at the bottom-left and y up. The backend decides
// where the samples come from: null (nothing pressed), scripted (a list of frames), or SDL
// (the window's mouse, fingers and keyboard; the left mouse button acts as one touch).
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

// One frame's raw sample, as delivered by a backend.
struct InputSample {
  std::vector<Touch> touches;  // phases as seen this frame
  Vector2 mousePosition;
  bool mouseButtons[3] = {false, false, false};  // left, right, middle: held
  std::vector<KeyCode> keysHeld;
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
