#pragma once
// InputField: a one-line text box. A click focuses it; while focused, typed text is inserted at
// the caret and Backspace, Delete, the arrows, Home/End-like moves and Return edit it. Return,
// a press elsewhere or DeactivateInputField ends the edit (onEndEdit). Every change of the text
// raises onValueChanged.
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/input/key_code.h"
#include "engine/ui/interactable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Image;
class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Interactable {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // codepoints; 0 = no limit
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;
  // The caret is an image made below the text component while the field is focused.
  Color caretColor = Color::FromBytes(50, 50, 50);
  float caretWidth = 2.0f;       // canvas units
  float caretBlinkRate = 0.85f;  // blinks per second; 0 = steady

  const std::string& text() const { return m_text; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool isFocused() const { return m_focused; }
  int caretPosition() const { return static_cast<int>(m_caret); }  // byte offset into text()
  Image* caretImage() const { return m_caretImage.get(); }

  void ActivateInputField();
  void DeactivateInputField();

  // Editing entry points; the frame update feeds them from Input while focused.
  void InsertText(std::string_view utf8);
  void ProcessKey(KeyCode key, bool shift = false);

  unsigned pointerHooks() const override { return Interactable::pointerHooks() | kPointerClick; }
  void OnPointerClick(PointerEvent& e) override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  std::string Filter(std::string_view utf8) const;
  void Changed();
  void Refresh();
  void UpdateCaret();
  void MovedCaret();
  std::string m_text;
  Ref<Image> m_caretImage;
  float m_blinkStart = 0;
  size_t m_caret = 0;
  bool m_focused = false;
};

}  // namespace engine
