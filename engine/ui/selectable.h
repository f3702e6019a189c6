#pragma once
// Selectable: base of the interactive widgets. It tracks whether the pointer is over it and
// pressing it, and tints its target graphic for the state: normal, highlighted, pressed or
// disabled. It is interactable only when its own flag and every canvas group above allow it.
#include "engine/core/color.h"
#include "engine/runtime/object.h"
#include "engine/ui/event_system.h"
#include "engine/runtime/component.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color::FromBytes(245, 245, 245);
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1.0f;
};

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Script,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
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

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  // Applies the tint for the current state now (the widget also does so every frame).
  void ApplyTransition();

 private:
  bool m_interactable = true;
  bool m_inside = false;
  bool m_down = false;
};

}  // namespace engine
