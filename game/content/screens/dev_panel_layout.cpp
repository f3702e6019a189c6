// Layout of the developer upgrades panel: a small toggle and the dialog it opens.
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/screens/ui_upgrades.h"

using engine::SceneObject;
using engine::Text;

namespace content::screens {

// Puts the UI_Upgrades component on the screen root, builds the widgets under the root's column
// and stores in the component's fields those it has to reach later. No wallet, car or tier value
// is read here: the "0" texts are only starting values. Returns the component, not the root
// object.
UI_Upgrades* BuildDeveloperPanel(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("DeveloperPanel", parent);
  engine::Transform* col = ScreenColumn(root);
  UI_Upgrades* panel = root->Add<UI_Upgrades>();
  // Every button below, the toggle included, is bound to the component through this one handle.
  engine::Ref<UI_Upgrades> ref = panel;

  // Parented to the column and not to the dialog, so hiding the dialog leaves the toggle on
  // screen.
  engine::Button* toggle = MakeButton("DevToggle", col, Anchor::At(0, 0), {110, 80}, {170, 96}, palette::kRed, "DEV",
                                      48, Call(ref, &UI_Upgrades::UpgradesButtonClicked));

  engine::Image* dialog = Box("DevDialog", col, Anchor::At(0.5f, 0.5f), {0, 0}, {1300, 1500},
                              engine::Color{0.07f, 0.09f, 0.18f, 0.96f}, 60);
  engine::Transform* d = dialog->transform();
  Label("Title", d, Anchor::At(0.5f, 1), {0, -90}, {1200, 110}, "DEVELOPER", 80, palette::kRed);

  // Adds only the caption at the left of a line; the caller places the line's other widgets at the
  // same y. The name serves as the shown text and, with "Name" appended, as the object's name.
  auto row = [&](const char* name, float y) {
    Label(std::string(name) + "Name", d, Anchor::At(0, 1), {240, y}, {400, 110}, name, 56, palette::kMuted,
          engine::TextAnchor::MiddleLeft);
  };
  row("WALLET", -250);
  panel->m_currency = Label("Currency", d, Anchor::At(0, 1), {640, -250}, {300, 110}, "0", 64);
  panel->m_addCurrencyBtn = MakeButton("AddMoney", d, Anchor::At(1, 1), {-200, -250}, {300, 110}, palette::kGold,
                                       "+ MONEY", 48, Call(ref, &UI_Upgrades::Action_AddCurrency));
  row("CAR", -400);
  // Both arrows share one handler and differ only in the bound step, -1 here and 1 for the right
  // arrow.
  panel->m_swapCarLeftBtn = MakeButton("CarPrev", d, Anchor::At(0, 1), {560, -400}, {130, 110}, palette::kCardLight,
                                       "<", 64, Call(ref, &UI_Upgrades::Action_SwapCar, -1));
  panel->m_currentCar = Label("CarIndex", d, Anchor::At(0, 1), {720, -400}, {130, 110}, "0", 64);
  panel->m_swapCarRightBtn = MakeButton("CarNext", d, Anchor::At(0, 1), {880, -400}, {130, 110}, palette::kCardLight,
                                        ">", 64, Call(ref, &UI_Upgrades::Action_SwapCar, 1));

  // One upgrade line as data: the two handlers, and the addresses of the panel fields that receive
  // the widgets. The loop writes through these pointers, so a new upgrade needs its own fields and
  // handlers in UI_Upgrades plus one entry in the table.
  struct Row {
    const char* name;
    void (UI_Upgrades::*down)();
    void (UI_Upgrades::*up)();
    engine::Ref<Text>* tier;
    engine::Ref<Text>* cost;
    engine::Ref<engine::Button>* downBtn;
    engine::Ref<engine::Button>* upBtn;
  };
  const Row rows[] = {
      {"ENGINE", &UI_Upgrades::Action_EngineDown, &UI_Upgrades::Action_EngineUp, &panel->m_engineTier,
       &panel->m_engineCost, &panel->m_engineDowngrade, &panel->m_engineUpgrade},
      {"SUSPENSION", &UI_Upgrades::Action_SuspensionDown, &UI_Upgrades::Action_SuspensionUp, &panel->m_suspensionTier,
       &panel->m_suspensionCost, &panel->m_suspensionDowngrade, &panel->m_suspensionUpgrade},
      {"STEERING", &UI_Upgrades::Action_SteeringDown, &UI_Upgrades::Action_SteeringUp, &panel->m_steeringTier,
       &panel->m_steeringCost, &panel->m_steeringDowngrade, &panel->m_steeringUpgrade},
  };
  // Continues the 150 spacing of the wallet (-250) and car (-400) lines: the three upgrades land
  // at -560, -710 and -860, the first with 10 extra.
  float y = -560;
  for (const Row& s : rows) {
    row(s.name, y);
    *s.downBtn = MakeButton(std::string(s.name) + "Down", d, Anchor::At(0, 1), {560, y}, {130, 110},
                            palette::kCardLight, "-", 64, Call(ref, s.down));
    *s.tier = Label(std::string(s.name) + "Tier", d, Anchor::At(0, 1), {720, y}, {130, 110}, "0", 64);
    *s.upBtn = MakeButton(std::string(s.name) + "Up", d, Anchor::At(0, 1), {880, y}, {130, 110}, palette::kCardLight,
                          "+", 64, Call(ref, s.up));
    *s.cost = Label(std::string(s.name) + "Cost", d, Anchor::At(1, 1), {-170, y}, {240, 110}, "0", 56, palette::kGold);
    y -= 150;
  }
  // The two level buttons are anchored to the bottom edge, so added rows do not move them. The
  // panel keeps no reference to either; they act only through their callbacks.
  MakeButton("SkipLevel", d, Anchor::At(0.5f, 0), {-300, 130}, {520, 140}, palette::kGreen, "FINISH LEVEL", 52,
             Call(ref, &UI_Upgrades::InstaSkipLevelIfApplicable));
  MakeButton("PrevLevel", d, Anchor::At(0.5f, 0), {300, 130}, {520, 140}, palette::kCardLight, "PREVIOUS LEVEL", 52,
             Call(ref, &UI_Upgrades::PrevLevelIfApplicable));

  panel->upgradesButton = toggle->sceneObject();
  panel->upgradesDialog = dialog->sceneObject();
  // The panel starts closed, with the dialog fully built and its fields already assigned.
  dialog->sceneObject()->SetShown(false);
  return panel;
}

}  // namespace content::screens
