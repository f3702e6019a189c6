#pragma once
// Button: invokes onClick when a press is released over it while it is interactable. While held
// it draws shrunk to pressedScale about its centre (its tint darkens through the pressed colour)
// and springs back with a small overshoot on release, so a finger sees the button take the
// press. The shrink is drawing only: the button's rect, and so what a press hits, keep their
// size, and its transform is left to whoever animates it.
#include "engine/ui/interactable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Interactable {
 public:
  UIEvent<> onClick;
  // Share of its size the button shrinks to while pressed (0.5 to 1); 1: it keeps its size.
  float pressedScale = 1.0f;

  unsigned pointerHooks() const override { return Interactable::pointerHooks() | kPointerClick; }
  void OnPointerClick(PointerEvent& e) override;
  void OnLateFrame() override;
  void OnDisabled() override;
  // Clicks from code (keyboard shortcuts, the autopilot): same checks as a pointer click.
  void Press();

  // The factor the button and everything under it are drawn at now (1 at rest).
  float pressFactor() const { return m_factor; }

 private:
  float m_factor = 1.0f;
  float m_velocity = 0.0f;  // of m_factor, per second
};

}  // namespace engine
