/*
 * Pointer clicks and code presses share Press and its checks.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(PointerEvent&) { Press(); }

void Button::Press() {
  if (!isRunning() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
