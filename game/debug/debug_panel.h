#pragma once
// The whole developer panel for the game's developer mode: the debug button, the dialog with one
// row per tuning field, the setup name, Save and Load, wired to a DebugManager and a HudManager.
namespace engine {
class Transform;
}
class DebugManager;
class HudManager;

struct DebugPanel {
  HudManager* hud = nullptr;
  DebugManager* manager = nullptr;
};

// Builds the panel under `canvas` (a canvas's transform). The scene's DataHolder must exist, as
// the rows are built from its general record. The dialog starts closed.
DebugPanel BuildDebugPanel(engine::Transform* canvas);
