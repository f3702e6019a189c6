#pragma once
// ScriptedInput: an input backend that plays a prepared list of frames, one per poll, for tests
// and the built-in driver. Each frame lists touch events (began, moved, ended, cancelled); a
// finger that is down and has no event in a frame is reported as stationary at its last
// position. The first finger also drives the mouse (button 0 and position), like a touch screen
// seen through the mouse API. Once the list is played out, fingers stay as they were left.
// A played frame is dropped, so a script fed a frame at a time for hours stays small.
#include <deque>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace engine {

struct ScriptedTouchEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
};

struct ScriptedFrame {
  ScriptedFrame() = default;
  ScriptedFrame(std::vector<ScriptedTouchEvent> touches_, std::vector<KeyCode> keysHeld_ = {},
                GamepadState gamepad_ = {})
      : touches(std::move(touches_)), keysHeld(std::move(keysHeld_)), gamepad(gamepad_) {}

  std::vector<ScriptedTouchEvent> touches;
  std::vector<KeyCode> keysHeld;
  GamepadState gamepad;  // not connected unless set
};

class ScriptedInput final : public InputBackend {
 public:
  // Builders append frames and return *this so a script reads as a chain.
  ScriptedInput& Frame(ScriptedFrame frame);
  ScriptedInput& Idle(int frames = 1);
  ScriptedInput& Press(Vector2 position, int fingerId = 0);
  ScriptedInput& MoveTo(Vector2 position, int fingerId = 0);
  // `frames` frames moving in equal steps from the finger's last scripted position.
  ScriptedInput& Drag(Vector2 to, int frames, int fingerId = 0);
  ScriptedInput& Hold(int frames);  // the held fingers stay still
  ScriptedInput& Release(int fingerId = 0);
  ScriptedInput& Cancel(int fingerId = 0);
  ScriptedInput& Keys(std::vector<KeyCode> held, int frames = 1);
  // `frames` frames with the gamepad in this state (connected is set for you).
  ScriptedInput& Pad(GamepadState state, int frames = 1);

  int framesLeft() const { return static_cast<int>(m_frames.size()); }
  bool finished() const { return m_frames.empty(); }

  void Poll(InputSample& sample) override;

 private:
  struct Finger {
    int id;
    Vector2 position;
  };
  Vector2 LastScriptedPosition(int fingerId) const;

  std::deque<ScriptedFrame> m_frames;  // not yet played
  std::vector<Finger> m_scripted;      // each finger's position in its last scripted event
  std::vector<Finger> m_down;          // fingers down after the last polled frame
};

}  // namespace engine
