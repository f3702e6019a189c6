/*
 * Makes the widgets and row templates of the debug panel from rects, images and texts. The small
 * helpers place one widget by its left offset and width; the templates combine them into a header
 * row, a text input row and a toggle row. A template holds a build function that makes a fresh
 * row; in the two parameter rows it also adds a controller and binds the widget's change event to
 * it. The child names matter, since the manager relies on them.
 */
#include "game/debug/debug_panel_templates.h"

#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/debug/panel_controllers.h"

using engine::Color;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;

namespace DebugPanelParts {

// Anchor and pivot both sit at the left middle, so x is the gap from the parent's left edge to
// this rect's left edge: x = 70 and w = 60 cover 70 to 130.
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
                    Color color) {
  auto* t = Rect(name, parent, x, w, kRowHeight)->Add<engine::Text>();
  t->text = text;
  t->fontSize = 18;
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleLeft;
  // Lets clicks through to the button or field the text lies on.
  t->raycastTarget = false;
  return t;
}

engine::Button* MakeButton(const std::string& name, Transform* parent, float x, float w, const std::string& caption) {
  SceneObject* go = Rect(name, parent, x, w, kRowHeight);
  auto* img = go->Add<engine::Image>();
  img->color = Color(0.25f, 0.35f, 0.6f, 1);
  auto* b = go->Add<engine::Button>();
  b->targetGraphic = img;
  // The caption starts 8 in and runs to the right edge: for w = 80 it is 72 wide.
  Label("Text", go->transform(), 8, w - 8, caption);
  return b;
}

engine::InputField* MakeInput(const std::string& name, Transform* parent, float x, float w) {
  SceneObject* go = Rect(name, parent, x, w, kRowHeight - 4);
  auto* img = go->Add<engine::Image>();
  img->color = Color(0.15f, 0.15f, 0.15f, 1);
  // Leaves 6 free on both sides: a field 120 wide has 108 for its text.
  engine::Text* text = Label("Text", go->transform(), 6, w - 12, "");
  auto* field = go->Add<engine::InputField>();
  field->targetGraphic = img;
  field->textComponent = text;
  return field;
}

}  // namespace DebugPanelParts

namespace {

using namespace DebugPanelParts;

SceneObject* RowRoot(const std::string& name) {
  SceneObject* go = SceneObject::CreateUI(name);
  go->rectTransform()->sizeDelta = {kRowWidth, kRowHeight};
  // Gives the panel's column layout the row's size, as that layout does not force its children to
  // expand.
  auto* le = go->Add<engine::LayoutSize>();
  le->preferredWidth = kRowWidth;
  le->preferredHeight = kRowHeight;
  return go;
}

// The hint label behind a "?" button; both hidden until the manager finds a hint.
void AddHint(SceneObject* row) {
  // Both parts lie outside the row, which ends at 520: the button covers 524 to 554 and the hint
  // starts at 560.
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
  // Fills the space right of the input, which ends at 330: 340 + 180 = 520, the row's full width.
  engine::Text* error = Label("Error", row->transform(), 340, 180, "", Color(1, 0.35f, 0.3f, 1));
  error->fontSize = 14;
  error->sceneObject()->SetShown(false);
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
    // The controller gets the field name by cutting "FreeParamPanel" out of the row's name, so
    // this text and the one in FreeParamPanelController must stay the same.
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
    // 5 + 18 + 5 = 28 centres the mark in its box.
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
    // This row gets no error label: its controller sends just "True" or "False", never typed text.
    AddHint(row);
    return row;
  };
  return t;
}
