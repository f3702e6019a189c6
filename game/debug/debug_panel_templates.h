#pragma once
// The debug panel's built-in pieces: row templates for a DebugManager whose own templates are
// not set, and the whole developer panel (debug button, dialog with the rows, setup name, Save
// and Load) for the game's developer mode.
//
// Row layout the manager relies on: children "Text" (label), "InputField" or "Toggle",
// "HintButton" with a child "Text" (hidden until the hint button is pressed), "ShowHintButton"
// (inactive unless the field has a hint) and "Error" (inactive; a failed parse shows here).
#include "engine/runtime/template.h"

namespace engine {
class Transform;
}
class DebugManager;
class HudManager;

struct DebugPanelTemplates {
  static engine::Template Header();
  static engine::Template FreeParam();
  static engine::Template ToggleParam();
};

struct DebugPanel {
  HudManager* hud = nullptr;
  DebugManager* manager = nullptr;
};

// Builds the panel under `canvas` (a canvas's transform). The scene's DataHolder must exist, as
// the rows are built from its general record. The dialog starts closed.
DebugPanel BuildDebugPanel(engine::Transform* canvas);
