#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(PointerEvent&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
