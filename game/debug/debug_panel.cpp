/*
 * Assembles the developer panel in code under a canvas: a debug button in the top right corner
 * and, at the top left, a dialog holding the parameter column and a setup row. The clicks are
 * wired here too, the debug button's to the HudManager, those of Save and Load through their
 * controls to the DebugManager. The controls and the HudManager share the one DebugManager made
 * here, so it has to be added before them.
 */
#include "game/debug/debug_panel.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/debug/debug_manager.h"
#include "game/debug/debug_panel_templates.h"
#include "game/debug/hud_manager.h"
#include "game/debug/panel_controllers.h"

using engine::Color;
using engine::SceneObject;
using engine::Transform;
using namespace DebugPanelParts;

DebugPanel BuildDebugPanel(Transform* canvas) {
  DebugPanel out;
  SceneObject* hudGo = SceneObject::CreateUI("DebugHud", canvas);
  engine::RectTransform* hudRt = hudGo->rectTransform();
  // Anchors at opposite corners with a zero sizeDelta stretch the root over the whole canvas, so
  // the button and the dialog can anchor to the canvas's corners.
  hudRt->anchorMin = {0, 0};
  hudRt->anchorMax = {1, 1};
  hudRt->sizeDelta = {0, 0};

  SceneObject* buttonGo = SceneObject::CreateUI("DebugButton", hudGo->transform());
  engine::RectTransform* brt = buttonGo->rectTransform();
  brt->anchorMin = brt->anchorMax = {1, 1};
  brt->pivot = {1, 1};
  brt->anchoredPosition = {-10, -10};
  brt->sizeDelta = {80, 40};
  auto* bimg = buttonGo->Add<engine::Image>();
  bimg->color = Color(0.6f, 0.2f, 0.2f, 0.9f);
  auto* debugButton = buttonGo->Add<engine::Button>();
  debugButton->targetGraphic = bimg;
  Label("Text", buttonGo->transform(), 12, 60, "DEV");

  SceneObject* dialog = SceneObject::CreateUI("DebugDialog", hudGo->transform());
  engine::RectTransform* drt = dialog->rectTransform();
  drt->anchorMin = drt->anchorMax = {0, 1};
  drt->pivot = {0, 1};
  drt->anchoredPosition = {10, -10};
  drt->sizeDelta = {kRowWidth + 50, 500};  // room for the hint buttons beside the rows
  dialog->Add<engine::Image>()->color = Color(0.05f, 0.05f, 0.08f, 0.85f);

  SceneObject* params = SceneObject::CreateUI("Params", dialog->transform());
  engine::RectTransform* prt = params->rectTransform();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  // With the dialog 500 high, the column is 500 - 58 = 442 high. Moved up by 21, it ends 8 below
  // the top and starts 50 above the bottom, while the setup row reaches up to 8 + 34 = 42.
  prt->sizeDelta = {-16, -58};  // 8 units in from the sides and top, clear of the setup row
  prt->anchoredPosition = {0, 21};
  auto* layout = params->Add<engine::ColumnLayout>();
  layout->spacing = 4;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  out.manager = params->Add<DebugManager>();

  SceneObject* setups = SceneObject::CreateUI("Setups", dialog->transform());
  engine::RectTransform* srt = setups->rectTransform();
  srt->anchorMin = srt->anchorMax = {0, 0};
  srt->pivot = {0, 0};
  srt->anchoredPosition = {8, 8};
  srt->sizeDelta = {kRowWidth, kRowHeight};
  Label("Text", setups->transform(), 0, 70, "Setup:");
  engine::InputField* setupName = MakeInput("SetupName", setups->transform(), 70, 60);
  // Starts on setup 1 because Load treats "0" as a reset, not as a stored setup.
  setupName->SetTextWithoutNotify("1");
  engine::Button* save = MakeButton("Save", setups->transform(), 140, 80, "Save");
  engine::Button* load = MakeButton("Load", setups->transform(), 230, 80, "Load");
  auto* saveControl = save->sceneObject()->Add<MossgroveSuperCasual::SavePanelControl>();
  auto* loadControl = load->sceneObject()->Add<MossgroveSuperCasual::LoadPanelControl>();
  saveControl->debugManager = out.manager;
  loadControl->debugManager = out.manager;
  // The listeners keep Refs and test them at click time, so a click does nothing when either one
  // is empty.
  engine::Ref<engine::InputField> name = setupName;
  engine::Ref<MossgroveSuperCasual::SavePanelControl> saveRef = saveControl;
  engine::Ref<MossgroveSuperCasual::LoadPanelControl> loadRef = loadControl;
  save->onClick.AddListener([name, saveRef] {
    if (name && saveRef) saveRef->Save(name->text());
  });
  load->onClick.AddListener([name, loadRef] {
    if (name && loadRef) loadRef->Load(name->text());
  });

  // Sits on the root, not inside the dialog, as does the debug button: hiding the dialog leaves
  // both in place to open it again.
  out.hud = hudGo->Add<HudManager>();
  out.hud->debugButton = buttonGo;
  out.hud->debugDialog = dialog;
  out.hud->debugManager = out.manager;
  engine::Ref<HudManager> hudRef = out.hud;
  debugButton->onClick.AddListener([hudRef] {
    if (HudManager* h = hudRef.get()) h->DebugButtonClicked();
  });
  dialog->SetShown(false);
  return out;
}
