/*
 * Turns hover, press and permission into a tint on a target graphic. The pointer handlers change
 * flags and call ApplyTransition, which works out the state anew each time. Since no state is
 * stored, the call in OnLateFrame also picks up changes to the colours or to the groups above.
 */
#include "engine/ui/interactable.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Interactable::OnCreate() {
  UI::EnsureHooks();
  if (!targetGraphic) targetGraphic = sceneObject()->Get<Graphic>();
}

// A graphic added after the widget on the same object becomes its target too.
void Interactable::OnFirstFrame() {
  if (!targetGraphic) targetGraphic = sceneObject()->Get<Graphic>();
  ApplyTransition();
}

void Interactable::OnEnabled() { ApplyTransition(); }

void Interactable::OnDisabled() {
  // Both flags are dropped so the widget does not come back highlighted or pressed when enabled
  // again.
  m_inside = m_down = false;
  ApplyTransition();
}

void Interactable::OnLateFrame() { ApplyTransition(); }

void Interactable::SetInteractable(bool v) {
  m_interactable = v;
  ApplyTransition();
}

bool Interactable::IsInteractable() const { return m_interactable && FadeGroup::AllowsInteraction(transform()); }

// The order of the tests sets the priority. A press dragged off the widget shows as Normal and
// becomes Pressed again if the pointer returns before release.
SelectionState Interactable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_down && m_inside) return SelectionState::Pressed;
  if (m_inside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Interactable::ApplyTransition() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::None) {
    // White leaves the graphic's own colour unchanged when multiplied in.
    g->SetTint(Color::white());
    return;
  }
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  g->SetTint(c * colors.colorMultiplier);
}

void Interactable::OnPointerDown(PointerEvent&) {
  if (!IsInteractable()) return;
  m_down = true;
  ApplyTransition();
}

void Interactable::OnPointerUp(PointerEvent&) {
  // Release is not gated by IsInteractable, so a widget disabled during a press still lets go.
  m_down = false;
  ApplyTransition();
}

void Interactable::OnPointerEnter(PointerEvent&) {
  m_inside = true;
  ApplyTransition();
}

void Interactable::OnPointerExit(PointerEvent&) {
  m_inside = false;
  ApplyTransition();
}

}  // namespace engine
