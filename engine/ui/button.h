#pragma once
// Button: invokes onClick when a press is released over it while it is interactable.
#include "engine/ui/interactable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Interactable {
 public:
  UIEvent<> onClick;

  unsigned pointerHooks() const override { return Interactable::pointerHooks() | kPointerClick; }
  void OnPointerClick(PointerEvent& e) override;
  // Clicks from code (keyboard shortcuts, the autopilot): same checks as a pointer click.
  void Press();
};

}  // namespace engine
