#pragma once
// The screens of a level scene: one canvas scaled from the 1440 x 2960 reference layout that
// holds the HUD, the upgrade menu, the car shop, the win and lose screens and, in developer
// mode only, the developer upgrades panel. Every screen but the menu starts hidden. A second
// canvas drawn over it holds the pause and settings panels, both hidden, and the banner that
// tells the player when progress cannot be saved.
#include <string>
#include <vector>

class InGameView;
class LoseView;
class MenuView;
class SaveNoticeBanner;
class SettingsView;
class ShopView;
class UI_Upgrades;
class WinView;
namespace engine {
class Canvas;
class SceneObject;
}  // namespace engine

namespace content::screens {

struct LevelScreens {
  engine::Canvas* canvas = nullptr;
  InGameView* hud = nullptr;
  MenuView* menu = nullptr;
  ShopView* shop = nullptr;
  WinView* win = nullptr;
  LoseView* lose = nullptr;
  UI_Upgrades* developer = nullptr;    // only in developer mode
  engine::Canvas* overlays = nullptr;  // drawn over every screen
  engine::SceneObject* pause = nullptr;
  SettingsView* settings = nullptr;
  SaveNoticeBanner* saveNotice = nullptr;  // on the overlays, over everything
};

// Developer mode (the game's --dev switch) adds the developer panel to the screens.
void SetDeveloperMode(bool on);
bool DeveloperMode();

// Builds the screens canvas in the active scene.
LevelScreens BuildLevelScreens();

// Registers the template "LevelScreens" (the whole canvas) and one template per screen under
// the screen's class name; repeated calls are harmless.
void RegisterScreenTemplates();
const std::vector<std::string>& ScreenTemplateNames();

// Gives every car of the upgrades manager's roster its pictures (shop icon, locked icon,
// progress-bar icons), drawn in the car's colour, unless a picture is registered already.
void RegisterCarPictures();

}  // namespace content::screens
