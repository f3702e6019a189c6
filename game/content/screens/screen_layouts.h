#pragma once
// The screens' layouts, built from the UI toolkit under a canvas root. Each builder returns the
// screen component on the layout's root with every authored reference wired. Sizes are canvas
// units of the 1440 x 2960 reference layout; every screen keeps its controls in a centred
// portrait column so that landscape screens show the same layout.
class InGameView;
class LoseView;
class MenuView;
class ShopView;
class UI_Upgrades;
class WinView;
namespace engine {
class Transform;
}  // namespace engine

namespace content::screens {

InGameView* BuildHud(engine::Transform* parent);
LoseView* BuildLose(engine::Transform* parent);
MenuView* BuildMenu(engine::Transform* parent);
WinView* BuildWin(engine::Transform* parent);
ShopView* BuildShop(engine::Transform* parent);
UI_Upgrades* BuildDeveloperPanel(engine::Transform* parent);

}  // namespace content::screens
