/*
 * Turns a script of touches, keys and pad states into input samples. The builders append frames to
 * a queue; each poll takes one off the front and merges its events with the fingers still down.
 * Positions are tracked twice: m_scripted follows the script as it is written and m_down as it is
 * played, so a whole script can be built before the first poll.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

ScriptedInput& ScriptedInput::Frame(ScriptedFrame frame) {
  for (const ScriptedTouchEvent& e : frame.touches) {
    auto f = std::find_if(m_scripted.begin(), m_scripted.end(), [&](const Finger& s) { return s.id == e.fingerId; });
    if (f == m_scripted.end())
      m_scripted.push_back({e.fingerId, e.position});
    else
      f->position = e.position;
  }
  m_frames.push_back(std::move(frame));
  return *this;
}

ScriptedInput& ScriptedInput::Idle(int frames) {
  for (int i = 0; i < frames; ++i) m_frames.emplace_back();
  return *this;
}
ScriptedInput& ScriptedInput::Hold(int frames) { return Idle(frames); }

ScriptedInput& ScriptedInput::Press(Vector2 position, int fingerId) {
  return Frame({{{fingerId, TouchPhase::Began, position}}, {}});
}
ScriptedInput& ScriptedInput::MoveTo(Vector2 position, int fingerId) {
  return Frame({{{fingerId, TouchPhase::Moved, position}}, {}});
}
ScriptedInput& ScriptedInput::Drag(Vector2 to, int frames, int fingerId) {
  // Read before the loop, because each MoveTo updates the finger's scripted position. From x 0 to
  // 100 in 4 frames, the steps land on 25, 50, 75 and 100.
  Vector2 from = LastScriptedPosition(fingerId);
  frames = std::max(1, frames);
  for (int i = 1; i <= frames; ++i)
    MoveTo(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(frames)), fingerId);
  return *this;
}
ScriptedInput& ScriptedInput::Release(int fingerId) {
  return Frame({{{fingerId, TouchPhase::Ended, LastScriptedPosition(fingerId)}}, {}});
}
ScriptedInput& ScriptedInput::Cancel(int fingerId) {
  return Frame({{{fingerId, TouchPhase::Canceled, LastScriptedPosition(fingerId)}}, {}});
}
ScriptedInput& ScriptedInput::Keys(std::vector<KeyCode> held, int frames) {
  for (int i = 0; i < frames; ++i) m_frames.push_back({{}, held});
  return *this;
}

ScriptedInput& ScriptedInput::Pad(GamepadState state, int frames) {
  state.connected = true;
  for (int i = 0; i < frames; ++i) m_frames.push_back({{}, {}, state});
  return *this;
}

Vector2 ScriptedInput::LastScriptedPosition(int fingerId) const {
  for (const Finger& f : m_scripted)
    if (f.id == fingerId) return f.position;
  return {};
}

void ScriptedInput::Poll(InputSample& sample) {
  // Once the script has run out this stays an empty frame: no keys, no pad, held fingers
  // stationary.
  ScriptedFrame frame;
  if (!m_frames.empty()) {
    frame = std::move(m_frames.front());
    m_frames.pop_front();
  }

  std::vector<Finger> stillDown;
  // Fingers already down keep their order (a touch list is ordered by when fingers landed).
  for (const Finger& f : m_down) {
    // Only the first event a held finger has in this frame counts.
    auto e = std::find_if(frame.touches.begin(), frame.touches.end(),
                          [&](const ScriptedTouchEvent& ev) { return ev.fingerId == f.id; });
    Touch t;
    t.fingerId = f.id;
    // A Began for a finger that is already down counts as no event, so the finger keeps its old
    // position.
    if (e == frame.touches.end() || e->phase == TouchPhase::Began) {
      t.position = f.position;
      t.phase = TouchPhase::Stationary;
    } else {
      t.position = e->position;
      t.deltaPosition = e->position - f.position;
      t.phase = e->phase == TouchPhase::Stationary ? TouchPhase::Stationary : e->phase;
    }
    sample.touches.push_back(t);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) stillDown.push_back({f.id, t.position});
  }
  // Only Began adds a finger; a move, end or cancel for one that isn't down is dropped.
  for (const ScriptedTouchEvent& e : frame.touches) {
    if (e.phase != TouchPhase::Began) continue;
    bool known = std::any_of(m_down.begin(), m_down.end(), [&](const Finger& f) { return f.id == e.fingerId; });
    if (known) continue;
    sample.touches.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
    stillDown.push_back({e.fingerId, e.position});
  }
  m_down = std::move(stillDown);

  // When the first finger lifts, the mouse still gets its position but button 0 reads as up. With
  // no touches, the mouse fields stay as the caller passed them.
  if (!sample.touches.empty()) {
    const Touch& first = sample.touches.front();
    sample.mousePosition = first.position;
    sample.mouseButtons[0] = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
  }
  sample.keysHeld = std::move(frame.keysHeld);
  sample.gamepad = frame.gamepad;
}

}  // namespace engine
