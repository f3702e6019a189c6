#pragma once
// Interactable: base of the interactive widgets. It tracks whether the pointer is over it and
// pressing it, and tints its target graphic for the state: normal, highlighted, pressed or
// disabled. It is interactable only when its own flag and every canvas group above allow it.
#include "engine/core/color.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/ui/pointer_router.h"

namespace engine {

class Graphic;

struct StateColors {
  Color normalColor = Color::white();
  Color highlightedColor = Color::FromBytes(245, 245, 245);
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1.0f;
};

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Interactable : public Script, public PointerHandler {
 public:
  Transition transition = Transition::ColorTint;
  StateColors colors;
  Ref<Graphic> targetGraphic;

  bool executeAlways() const override { return true; }

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v);
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return m_inside; }
  bool isPointerDown() const { return m_down; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  unsigned pointerHooks() const override { return kPointerDown | kPointerUp | kPointerEnter | kPointerExit; }
  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnPointerEnter(PointerEvent& e) override;
  void OnPointerExit(PointerEvent& e) override;

  // Applies the tint for the current state now (the widget also does so every frame).
  void ApplyTransition();

 private:
  bool m_interactable = true;
  bool m_inside = false;
  bool m_down = false;
};

}  // namespace engine
