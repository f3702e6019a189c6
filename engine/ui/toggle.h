#pragma once
// Toggle: an on/off switch. A click flips isOn; the check graphic shows while it is on;
// onValueChanged reports every change of value (not a set to the same value).
#include "engine/ui/interactable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle : public Interactable {
 public:
  UIEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool value);
  // Sets the value without notifying (restoring a saved setting).
  void SetIsOnWithoutNotify(bool value);

  void OnEnabled() override;
  unsigned pointerHooks() const override { return Interactable::pointerHooks() | kPointerClick; }
  void OnPointerClick(PointerEvent& e) override;

 private:
  void UpdateGraphic();
  bool m_isOn = true;
};

}  // namespace engine
