#pragma once
// Toggle: an on/off switch. A click flips isOn; the check graphic shows while it is on;
// onValueChanged reports every change of value (not a set to the same value).
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool value);
  // Sets the value without notifying (restoring a saved setting).
  void SetIsOnWithoutNotify(bool value);

  void OnEnabled() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void UpdateGraphic();
  bool m_isOn = true;
};

}  // namespace engine
