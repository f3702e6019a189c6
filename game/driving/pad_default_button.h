#pragma once
// PadDefaultButton: marks a screen's main button (continue, use the new car) as the one a
// gamepad's A presses while the button shows. A button shows while its object is active, it can
// be pressed and it has grown to a visible size (screens pop their buttons in from zero scale).
// Without a shown default button, A presses at the screen centre as a finger would.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Button;
}

class PadDefaultButton : public engine::Script {
 public:
  void OnEnabled() override;
  void OnDisabled() override;

  // The shown default button enabled last, or nullptr.
  static engine::Button* Shown();
  // Presses Shown(); false when no default button shows.
  static bool PressShown();

 private:
  static std::vector<engine::Ref<PadDefaultButton>>& Enabled();
};
