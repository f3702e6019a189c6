#pragma once
// The screens' layouts, built from the UI toolkit under a canvas root. Each builder returns the
// screen component on the layout's root with every authored reference wired. Sizes are canvas
// units of the 1440 x 2960 reference layout; every screen keeps its controls in a centred
// portrait column. A landscape screen is matched against the reference on its side
// (2960 x 1440), the column covers all of it, and each screen gives the controls that need it
// a landscape placement of its own (ui_kit's Landscape).
class InGameView;
class SettingsView;
class LoseView;
class MenuView;
class SaveNoticeBanner;
class ShopView;
class UI_Upgrades;
class WinView;
namespace engine {
class Button;
class SceneObject;
class Transform;
}  // namespace engine

namespace content::screens {

InGameView* BuildHud(engine::Transform* parent);
LoseView* BuildLose(engine::Transform* parent);
MenuView* BuildMenu(engine::Transform* parent);
WinView* BuildWin(engine::Transform* parent);
ShopView* BuildShop(engine::Transform* parent);
UI_Upgrades* BuildDeveloperPanel(engine::Transform* parent);

// The pause panel: a dim backdrop over everything with resume, restart, home and settings. Its
// buttons serve the level's scene-flow component; settings opens the given panel.
struct PauseScreen {
  engine::SceneObject* root = nullptr;
  engine::Button* resume = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* home = nullptr;
  engine::Button* settings = nullptr;
};
PauseScreen BuildPause(engine::Transform* parent, SettingsView* settings);
// The settings panel with the sound and vibration switches; starts hidden.
SettingsView* BuildSettings(engine::Transform* parent);
// The banner that says when progress cannot be saved, along the bottom edge; hidden while
// saving works. It takes no presses.
SaveNoticeBanner* BuildSaveNotice(engine::Transform* parent);

}  // namespace content::screens
