/*
 * Keeps a shared list of the enabled marks in the order they were enabled and searches it from the
 * back, so the latest usable one wins. A mark whose button cannot be pressed yet is passed over,
 * and the search goes on to older ones.
 */
#include "game/driving/pad_default_button.h"

#include <algorithm>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"

namespace {
// Below this lossy scale a popping button is still too small to see.
constexpr float kShownScale = 0.5f;
}  // namespace

std::vector<engine::Ref<PadDefaultButton>>& PadDefaultButton::Enabled() {
  static std::vector<engine::Ref<PadDefaultButton>> enabled;
  return enabled;
}

void PadDefaultButton::OnEnabled() { Enabled().emplace_back(this); }

void PadDefaultButton::OnDisabled() {
  auto& enabled = Enabled();
  // Also drops references that have died, so the list does not gather dead entries.
  enabled.erase(std::remove_if(enabled.begin(), enabled.end(),
                               [this](const engine::Ref<PadDefaultButton>& r) { return !r || r.get() == this; }),
                enabled.end());
}

engine::Button* PadDefaultButton::Shown() {
  auto& enabled = Enabled();
  for (auto it = enabled.rbegin(); it != enabled.rend(); ++it) {
    PadDefaultButton* mark = it->get();
    if (!mark || !mark->isRunning()) continue;
    engine::Button* button = mark->Get<engine::Button>();
    if (!button || !button->isRunning() || !button->IsInteractable()) continue;
    const engine::Vector3 s = mark->transform()->worldScale();
    // The smaller axis decides: a button at scale (1, 0.3) counts as hidden.
    if (std::min(s.x, s.y) < kShownScale) continue;
    return button;
  }
  return nullptr;
}

bool PadDefaultButton::PressShown() {
  engine::Button* button = Shown();
  if (!button) return false;
  button->Press();
  return true;
}
