#pragma once
// Display attributes for tuning-record fields as the debug panel shows them: DebugTextAttribute
// replaces the row's label, DebugHintAttribute gives the row a hint behind its hint button.
// Both fold into the field table's label and hint, so every reader of the table sees them:
//   DebugHintAttribute("radius of the stick").ApplyTo(ENGINE_FIELD(f, JoystickSize));
#include <string>
#include <utility>

class DebugTextAttribute {
 public:
  explicit DebugTextAttribute(std::string value) : text(std::move(value)) {}
  const std::string text;

  template <class FieldBuilder>
  FieldBuilder& ApplyTo(FieldBuilder&& field) const {
    return field.Label(text);
  }
};

class DebugHintAttribute {
 public:
  explicit DebugHintAttribute(std::string value) : text(std::move(value)) {}
  const std::string text;

  template <class FieldBuilder>
  FieldBuilder& ApplyTo(FieldBuilder&& field) const {
    return field.Hint(text);
  }
};
