/*
 * Keeps the check graphic's alpha in step with the on/off value. Both setters refresh the graphic,
 * and SetIsOn does so before it notifies, so listeners see the new look.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
  if (value == m_isOn) return;
  m_isOn = value;
  UpdateGraphic();
  onValueChanged.Invoke(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  m_isOn = value;
  UpdateGraphic();
}

void Toggle::OnEnabled() {
  Interactable::OnEnabled();
  UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (!isRunning() || !IsInteractable()) return;
  SetIsOn(!m_isOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) {
    Color t = g->tint();
    // Only alpha changes; the tint's colour is kept.
    t.a = m_isOn ? 1.0f : 0.0f;
    g->SetTint(t);
  }
}

}  // namespace engine
