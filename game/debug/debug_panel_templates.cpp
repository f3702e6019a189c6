#include "game/debug/debug_panel_templates.h"

#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/debug/debug_manager.h"
#include "game/debug/hud_manager.h"
#include "game/debug/panel_controllers.h"

using engine::Color;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr float kRowWidth = 520.0f;   // canvas units
constexpr float kRowHeight = 34.0f;   // canvas units

// A rect anchored at its parent's left edge, middle height.
SceneObject* Rect(const std::string& name, Transform* parent, float x, float w, float h) {
  SceneObject* go = SceneObject::CreateUI(name, parent);
  engine::RectTransform* rt = go->rectTransform();
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = {x, 0};
  rt->sizeDelta = {w, h};
  return go;
}

engine::Text* Label(const std::string& name, Transform* parent, float x, float w, const std::string& text,
                    Color color = Color::white()) {
  auto* t = Rect(name, parent, x, w, kRowHeight)->Add<engine::Text>();
  t->text = text;
  t->fontSize = 18;
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleLeft;
  t->raycastTarget = false;
  return t;
}

SceneObject* RowRoot(const std::string& name) {
  SceneObject* go = SceneObject::CreateUI(name);
  go->rectTransform()->sizeDelta = {kRowWidth, kRowHeight};
  auto* le = go->Add<engine::LayoutSize>();
  le->preferredWidth = kRowWidth;
  le->preferredHeight = kRowHeight;
  return go;
}

// The hint label behind a "?" button; both hidden until the manager finds a hint.
void AddHint(SceneObject* row) {
  SceneObject* hint = Rect("HintButton", row->transform(), kRowWidth + 40, 300, kRowHeight);
  hint->Add<engine::Image>()->color = Color(0, 0, 0, 0.8f);
  Label("Text", hint->transform(), 6, 290, "", Color(1, 1, 0.6f, 1));
  hint->SetShown(false);

  SceneObject* show = Rect("ShowHintButton", row->transform(), kRowWidth + 4, 30, 30);
  auto* img = show->Add<engine::Image>();
  img->color = Color(0.3f, 0.3f, 0.5f, 1);
  auto* button = show->Add<engine::Button>();
  button->targetGraphic = img;
  Label("Text", show->transform(), 9, 20, "?");
  engine::Ref<SceneObject> hintRef = hint;
  button->onClick.AddListener([hintRef] {
    if (SceneObject* h = hintRef.get()) h->SetShown(!h->shownSelf());
  });
  show->SetShown(false);
}

void AddError(SceneObject* row) {
  engine::Text* error = Label("Error", row->transform(), 340, 180, "", Color(1, 0.35f, 0.3f, 1));
  error->fontSize = 14;
  error->sceneObject()->SetShown(false);
}

engine::Button* MakeButton(const std::string& name, Transform* parent, float x, float w, const std::string& caption) {
  SceneObject* go = Rect(name, parent, x, w, kRowHeight);
  auto* img = go->Add<engine::Image>();
  img->color = Color(0.25f, 0.35f, 0.6f, 1);
  auto* b = go->Add<engine::Button>();
  b->targetGraphic = img;
  Label("Text", go->transform(), 8, w - 8, caption);
  return b;
}

engine::InputField* MakeInput(const std::string& name, Transform* parent, float x, float w) {
  SceneObject* go = Rect(name, parent, x, w, kRowHeight - 4);
  auto* img = go->Add<engine::Image>();
  img->color = Color(0.15f, 0.15f, 0.15f, 1);
  engine::Text* text = Label("Text", go->transform(), 6, w - 12, "");
  auto* field = go->Add<engine::InputField>();
  field->targetGraphic = img;
  field->textComponent = text;
  return field;
}

}  // namespace

engine::Template DebugPanelTemplates::Header() {
  engine::Template t;
  t.name = "DebugHeader";
  t.build = [] {
    SceneObject* row = RowRoot("DebugHeader");
    Label("Text", row->transform(), 0, kRowWidth, "", Color(1, 0.85f, 0.3f, 1))->fontStyle = engine::FontStyle::Bold;
    return row;
  };
  return t;
}

engine::Template DebugPanelTemplates::FreeParam() {
  engine::Template t;
  t.name = "DebugFreeParamRow";
  t.build = [] {
    SceneObject* row = RowRoot("FreeParamPanel");
    auto* controller = row->Add<MossgroveSuperCasual::FreeParamPanelController>();
    Label("Text", row->transform(), 0, 200, "");
    engine::InputField* field = MakeInput("InputField", row->transform(), 210, 120);
    field->contentType = engine::ContentType::Standard;
    engine::Ref<MossgroveSuperCasual::FreeParamPanelController> c = controller;
    field->onValueChanged.AddListener([c](std::string value) {
      if (auto* ctl = c.get()) ctl->ValueChanged(value);
    });
    AddError(row);
    AddHint(row);
    return row;
  };
  return t;
}

engine::Template DebugPanelTemplates::ToggleParam() {
  engine::Template t;
  t.name = "DebugToggleRow";
  t.build = [] {
    SceneObject* row = RowRoot("TogglePanel");
    auto* controller = row->Add<MossgroveSuperCasual::TogglePanelController>();
    Label("Text", row->transform(), 0, 200, "");
    SceneObject* box = Rect("Toggle", row->transform(), 210, 28, 28);
    auto* img = box->Add<engine::Image>();
    img->color = Color(0.15f, 0.15f, 0.15f, 1);
    SceneObject* check = Rect("Checkmark", box->transform(), 5, 18, 18);
    auto* mark = check->Add<engine::Image>();
    mark->color = Color(0.4f, 1, 0.4f, 1);
    mark->raycastTarget = false;
    auto* toggle = box->Add<engine::Toggle>();
    toggle->targetGraphic = img;
    toggle->graphic = mark;
    engine::Ref<MossgroveSuperCasual::TogglePanelController> c = controller;
    toggle->onValueChanged.AddListener([c](bool on) {
      if (auto* ctl = c.get()) ctl->ToggleValueChanged(on);
    });
    AddHint(row);
    return row;
  };
  return t;
}

DebugPanel BuildDebugPanel(Transform* canvas) {
  DebugPanel out;
  SceneObject* hudGo = SceneObject::CreateUI("DebugHud", canvas);
  engine::RectTransform* hudRt = hudGo->rectTransform();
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
  setupName->SetTextWithoutNotify("1");
  engine::Button* save = MakeButton("Save", setups->transform(), 140, 80, "Save");
  engine::Button* load = MakeButton("Load", setups->transform(), 230, 80, "Load");
  auto* saveControl = save->sceneObject()->Add<MossgroveSuperCasual::SavePanelControl>();
  auto* loadControl = load->sceneObject()->Add<MossgroveSuperCasual::LoadPanelControl>();
  saveControl->debugManager = out.manager;
  loadControl->debugManager = out.manager;
  engine::Ref<engine::InputField> name = setupName;
  engine::Ref<MossgroveSuperCasual::SavePanelControl> saveRef = saveControl;
  engine::Ref<MossgroveSuperCasual::LoadPanelControl> loadRef = loadControl;
  save->onClick.AddListener([name, saveRef] {
    if (name && saveRef) saveRef->Save(name->text());
  });
  load->onClick.AddListener([name, loadRef] {
    if (name && loadRef) loadRef->Load(name->text());
  });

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
