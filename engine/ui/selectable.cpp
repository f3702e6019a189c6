/*
 * Turns pointer events and lifecycle callbacks into a tint on the target graphic. The handlers
 * update the inside and down flags and then call ApplyTransition, which asks currentSelectionState
 * for the state and sets the matching colour. The state is derived on each call and not stored, so
 * it cannot lag behind the flags.
 */
#include "engine/ui/selectable.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Selectable::OnCreate() {
  UI::EnsureHooks();
  if (!targetGraphic) targetGraphic = sceneObject()->Get<Graphic>();
}

// A graphic added after the widget on the same object becomes its target too.
void Selectable::OnFirstFrame() {
  if (!targetGraphic) targetGraphic = sceneObject()->Get<Graphic>();
  ApplyTransition();
}

void Selectable::OnEnabled() { ApplyTransition(); }

void Selectable::OnDisabled() {
  // Otherwise a widget disabled in mid-press would come back pressed, as only an exit and an up
  // clear these flags elsewhere.
  m_inside = m_down = false;
  ApplyTransition();
}

// Repeated each frame because a canvas group above can change interactability without calling this
// widget.
void Selectable::OnLateFrame() { ApplyTransition(); }

void Selectable::SetInteractable(bool v) {
  m_interactable = v;
  ApplyTransition();
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::AllowsInteraction(transform()); }

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // A press dragged off the widget falls to Normal, and returns to Pressed on re-entry because
  // m_down survives the exit.
  if (m_down && m_inside) return SelectionState::Pressed;
  if (m_inside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::None) {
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

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  m_down = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Not gated on IsInteractable, so a widget made non-interactable during a press still releases.
  m_down = false;
  ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_inside = true;
  ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_inside = false;
  ApplyTransition();
}

}  // namespace engine
