#pragma once
// The debug panel's built-in pieces: row templates for a DebugManager whose own templates are
// not set, and the widgets the rows and the whole panel (debug_panel.h) are made of.
//
// Row layout the manager relies on: children "Text" (label), "InputField" or "Toggle",
// "HintButton" with a child "Text" (hidden until the hint button is pressed), "ShowHintButton"
// (inactive unless the field has a hint) and "Error" (inactive; a failed parse shows here).
#include <string>

#include "engine/core/color.h"
#include "engine/runtime/template.h"

namespace engine {
class Button;
class InputField;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

struct DebugPanelTemplates {
  static engine::Template Header();
  static engine::Template FreeParam();
  static engine::Template ToggleParam();
};

namespace DebugPanelParts {

constexpr float kRowWidth = 520.0f;  // canvas units
constexpr float kRowHeight = 34.0f;  // canvas units

// A rect anchored at its parent's left edge, middle height.
engine::SceneObject* Rect(const std::string& name, engine::Transform* parent, float x, float w, float h);
engine::Text* Label(const std::string& name, engine::Transform* parent, float x, float w, const std::string& text,
                    engine::Color color = engine::Color::white());
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, float x, float w,
                           const std::string& caption);
engine::InputField* MakeInput(const std::string& name, engine::Transform* parent, float x, float w);

}  // namespace DebugPanelParts
