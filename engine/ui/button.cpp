#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/time.h"

namespace engine {

namespace {
// A spring a little under critical damping: the press lands in about 60 ms and the release
// overshoots by a few per cent before it settles.
constexpr float kStiffness = 900.0f;       // 1/s²
constexpr float kDamping = 36.0f;          // 1/s (critical damping would be 60)
constexpr float kMaxStep = 1.0f / 240.0f;  // seconds per integration step
}  // namespace

void Button::OnPointerClick(PointerEvent&) { Press(); }

void Button::Press() {
  if (!isRunning() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnLateFrame() {
  Interactable::OnLateFrame();
  const float target = currentSelectionState() == SelectionState::Pressed ? std::clamp(pressedScale, 0.5f, 1.0f) : 1.0f;
  if (m_factor == target && m_velocity == 0.0f) return;
  // The UI answers while the game is paused, so the spring runs on real time. A long frame is
  // cut short rather than integrated in one unstable step.
  float left = std::min(Time::unscaledDeltaTime, 0.1f);
  while (left > 0.0f) {
    const float dt = std::min(left, kMaxStep);
    m_velocity += (kStiffness * (target - m_factor) - kDamping * m_velocity) * dt;
    m_factor += m_velocity * dt;
    left -= dt;
  }
  if (std::abs(target - m_factor) < 1e-3f && std::abs(m_velocity) < 1e-2f) {
    m_factor = target;
    m_velocity = 0.0f;
  }
}

// A button hidden mid-press shows again at rest.
void Button::OnDisabled() {
  Interactable::OnDisabled();
  m_factor = 1.0f;
  m_velocity = 0.0f;
}

}  // namespace engine
