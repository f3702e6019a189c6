/*
 * Turns the simple fields of the general tuning record into editable rows and carries edits from
 * text back to the record. InitDebugPanel makes one Param for each field it can show, with a
 * starting and a current value, and the calls that take a name depend on the map it fills.
 * SetParam, Load and Reset change the current value first; Publish then writes it to the record
 * and tells the watchers. Text is parsed before anything is assigned, so refused text leaves the
 * old value in place. Setups are stored as text, one preference for each parameter.
 */
#include "game/debug/debug_manager.h"

#include <fmt/format.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/std_compat.h"
#include "engine/reflect/record.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_panel_templates.h"
#include "game/debug/panel_controllers.h"
#include "game/framework/pref_store.h"

using engine::Log;
using engine::SceneObject;
using engine::Transform;

namespace {

// The restore flag is static and outlives scenes, so it is cleared before a runtime reset to give
// the next run its own restore. The local flag keeps repeated calls from adding the hook twice.
void EnsureResetHook() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  engine::Runtime::AddResetHook([](bool before) {
    if (before) DebugManager::GeneralDataHasResetOnce = false;
  });
}

const char* TypeName(DebugManager::ParamType type) {
  switch (type) {
    case DebugManager::ParamType::Int: return "Int";
    case DebugManager::ParamType::Float: return "Float";
    case DebugManager::ParamType::Bool: return "Bool";
    case DebugManager::ParamType::String: return "String";
  }
  return "?";
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The result points into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The whole text must be the number; a leading '+' is allowed as people type it.
bool ParseInt(std::string_view text, int& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // from_chars takes a minus sign but no plus, hence the removal above. It stops at the first
  // character that does not fit: "12.5" leaves end at the dot and is refused, although out already
  // holds 12. Callers must go by the return value, not by out.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Non-finite values would poison every reader of the record, so they do not parse.
bool ParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // Read into a local so that out stays untouched when the text is refused, for example "1.5x",
  // where characters are left over.
  float v = 0;
  auto [end, ec] = engine::compat::FromChars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Case is ignored but spaces are not trimmed here, so "true" passes while " true" and "1" do not.
bool ParseBool(std::string_view text, bool& out) {
  if (EqualsIgnoreCase(text, "True")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(text, "False")) {
    out = false;
    return true;
  }
  return false;
}

std::string FloatText(float v) { return fmt::format("{}", v); }

// A parameter's value read from text; only the member for the parameter's type is set (a
// string is the text itself).
struct Parsed {
  int i = 0;
  float f = 0.0f;
  bool b = false;
};

// error may be null when only the verdict matters, and it is written only on failure. A string
// parameter accepts any text, including an empty one.
bool Parse(DebugManager::ParamType type, std::string_view text, Parsed& out, std::string* error) {
  bool ok = true;
  switch (type) {
    case DebugManager::ParamType::Int:
      ok = ParseInt(text, out.i);
      if (!ok && error) *error = "not a whole number";
      break;
    case DebugManager::ParamType::Float:
      ok = ParseFloat(text, out.f);
      if (!ok && error) *error = "not a number";
      break;
    case DebugManager::ParamType::Bool:
      ok = ParseBool(text, out.b);
      if (!ok && error) *error = "not True or False";
      break;
    case DebugManager::ParamType::String: break;
  }
  return ok;
}

// Makes a parsed value the parameter's current value; the row's widget shows it (an input field
// `text` as typed).
void Assign(DebugManager::Param& p, const Parsed& v, std::string_view text) {
  switch (p.type) {
    case DebugManager::ParamType::Int: p.currentIValue = v.i; break;
    case DebugManager::ParamType::Float: p.currentFValue = v.f; break;
    case DebugManager::ParamType::Bool: p.currentBValue = v.b; break;
    case DebugManager::ParamType::String: p.currentSValue = std::string(text); break;
  }
  // Must follow the assignment: a bool row ignores the text and shows currentBValue.
  p.ShowInWidget(std::string(text));
}

}  // namespace

// ---- Param -----------------------------------------------------------------------------------

bool DebugManager::Param::Accepts(std::string_view value, std::string* error) const {
  Parsed v;
  return Parse(type, value, v, error);
}

// Changes only the parameter and its widget. The record and the watchers learn of it through
// Publish, which the caller has to run afterwards, as SetParam does.
bool DebugManager::Param::SetValue(std::string_view value, std::string* error) {
  Parsed v;
  if (!Parse(type, value, v, error)) return false;
  Assign(*this, v, value);
  return true;
}

// The text must stay readable by Parse, because Save stores it and Load parses it again; that is
// why bools are spelled True and False.
std::string DebugManager::Param::GetValue() const {
  switch (type) {
    case ParamType::Int: return std::to_string(currentIValue);
    case ParamType::Float: return FloatText(currentFValue);
    case ParamType::Bool: return currentBValue ? "True" : "False";
    case ParamType::String: return currentSValue;
  }
  return {};
}

// Load uses this as the fallback for a parameter that a stored setup has no entry for, so it must
// keep the same form as GetValue.
std::string DebugManager::Param::GetInitValue() const {
  switch (type) {
    case ParamType::Int: return std::to_string(initIValue);
    case ParamType::Float: return FloatText(initFValue);
    case ParamType::Bool: return initBValue ? "True" : "False";
    case ParamType::String: return initSValue;
  }
  return {};
}

// Copies all four kinds without looking at the type, since only the pair for the type is ever
// read. The record is not touched here; DebugManager::Reset publishes each parameter after this
// call.
void DebugManager::Param::Reset() {
  currentIValue = initIValue;
  currentFValue = initFValue;
  currentBValue = initBValue;
  currentSValue = initSValue;
  ShowInWidget(GetValue());
}

std::string DebugManager::Param::ToString() const { return id + " [" + TypeName(type) + "] = " + GetValue(); }

// Does nothing when no widget was found for the row, so a parameter keeps working without one.
void DebugManager::Param::ShowInWidget(const std::string& text) {
  // Without notify: the widget's listener is what called us.
  if (type == ParamType::Bool) {
    if (engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(currentBValue);
  } else if (engine::InputField* f = input.get()) {
    f->SetTextWithoutNotify(text);
  }
}

// ---- DebugManager ----------------------------------------------------------------------------

void DebugManager::OnCreate() {
  EnsureResetHook();
  InitDebugPanel();
}

// The run's shared record comes first, so that edits reach whatever reads DataHolder::Data; the
// found holder's own record is the fallback. The pointer is borrowed, and null means there is
// nothing to edit.
ScriptableGeneralData* DebugManager::record() const {
  if (DataHolder::Data) return DataHolder::Data.get();
  if (DataHolder* holder = data.get()) return holder->generalData.get();
  return nullptr;
}

DebugManager::Param* DebugManager::FindParam(std::string_view name) const {
  auto it = parameters.find(name);
  return it == parameters.end() ? nullptr : it->second;
}

void DebugManager::InitDebugPanel() {
  // Looked up before the built-once check below, so a repeated call still refreshes data although
  // it adds no rows.
  data = engine::Object::FindFirst<DataHolder>(true);
  ScriptableGeneralData* rec = record();
  if (!rec) {
    Log::Error("DebugManager::InitDebugPanel::no general tuning record to edit");
    return;
  }
  if (!m_params.empty()) return;  // built once; the parameter set does not change
  const engine::Template header = headerTemplate.valid() ? headerTemplate : DebugPanelTemplates::Header();
  const engine::Template freeRow = paramFreeTemplate.valid() ? paramFreeTemplate : DebugPanelTemplates::FreeParam();
  const engine::Template toggleRow =
      paramToggleTemplate.valid() ? paramToggleTemplate : DebugPanelTemplates::ToggleParam();

  const engine::RecordType& table = engine::RecordType::Of<ScriptableGeneralData>();
  for (const engine::FieldInfo& field : table.fields()) {
    auto p = std::make_unique<Param>();
    p->id = field.name();
    // What the record holds at this moment becomes both the starting and the current value. Reset
    // goes back to it, even if it already differed from the authored file.
    const engine::FieldValue value = field.Get(rec);
    switch (field.kind()) {
      case engine::FieldKind::Float:
        p->type = ParamType::Float;
        // std::get throws when the variant holds another type, so each case must name the one its
        // field kind uses: double for floats, long long for ints.
        p->initFValue = p->currentFValue = static_cast<float>(std::get<double>(value));
        break;
      case engine::FieldKind::Int:
        p->type = ParamType::Int;
        p->initIValue = p->currentIValue = static_cast<int>(std::get<long long>(value));
        break;
      case engine::FieldKind::Bool:
        p->type = ParamType::Bool;
        p->initBValue = p->currentBValue = std::get<bool>(value);
        break;
      case engine::FieldKind::String:
        p->type = ParamType::String;
        p->initSValue = p->currentSValue = std::get<std::string>(value);
        break;
      default:
        // Composite fields have no one-line form to edit.
        Log::Warning("DebugManager::InitDebugPanel::" + field.name() + "::" + engine::FieldKindName(field.kind()) +
                     " fields are not shown");
        // Goes on to the next field and drops p before it is registered, so the field gets no row
        // or header and is left out of Save, Load and Reset.
        continue;
    }

    const std::string label = field.label();
    const std::string& hint = field.hint();
    if (!field.header().empty()) {
      SceneObject* h = engine::Spawn(header, transform()->position(), engine::Quaternion::identity());
      if (h) {
        h->transform()->SetParent(transform(), false);
        if (Transform* t = h->transform()->Find("Text"))
          if (auto* text = t->sceneObject()->Get<engine::Text>()) text->SetText(field.header());
      }
    }

    const bool isBool = p->type == ParamType::Bool;
    SceneObject* row = engine::Spawn(isBool ? toggleRow : freeRow, transform());
    // A failed spawn costs only the widgets: the parameter is still registered below and can be
    // set, saved and loaded by name.
    if (row) {
      row->SetName(p->id + (isBool ? "TogglePanel" : "FreeParamPanel"));
      Transform* rt = row->transform();
      if (Transform* t = rt->Find("Text"))
        if (auto* text = t->sceneObject()->Get<engine::Text>()) text->SetText(label + ":");
      if (Transform* t = rt->Find("Error")) p->errorLabel = t->sceneObject()->Get<engine::Text>();
      if (isBool) {
        if (Transform* t = rt->Find("Toggle")) p->toggle = t->sceneObject()->Get<engine::Toggle>();
        // A manager already set on the template's controller is kept; only an empty reference is
        // pointed at this one.
        if (auto* c = row->Get<MossgroveSuperCasual::TogglePanelController>())
          if (!c->debugManager) c->debugManager = this;
      } else {
        if (Transform* t = rt->Find("InputField")) p->input = t->sceneObject()->Get<engine::InputField>();
        if (auto* c = row->Get<MossgroveSuperCasual::FreeParamPanelController>())
          if (!c->debugManager) c->debugManager = this;
      }
      // Has to come after the lookups above, because the value is shown through toggle or input.
      p->ShowInWidget(p->GetValue());
      if (!hint.empty()) {
        if (Transform* t = rt->Find("HintButton/Text"))
          if (auto* text = t->sceneObject()->Get<engine::Text>()) text->SetText(hint);
        if (Transform* t = rt->Find("ShowHintButton")) t->sceneObject()->SetShown(true);
      }
    }
    // The map borrows the pointer, so it is taken before the move. The Param itself stays at the
    // same address when the vector grows, because only the unique_ptr moves.
    parameters[p->id] = p.get();
    m_params.push_back(std::move(p));
  }
}

void DebugManager::ResetGeneralData() {
  if (GeneralDataHasResetOnce) return;
  // Also called here because a restore can run before any panel has been created, and the flag set
  // below must still be cleared at the next reset.
  EnsureResetHook();
  DataHolder* holder = engine::Object::FindFirst<DataHolder>(true);
  if (!holder || !holder->generalData) return;  // no record yet: the first HUD that finds one restores
  // Before the holder's first frame it has taken no defaults yet, and the record still holds the
  // values it started with: there is nothing to undo, and this still counts as the run's one
  // restore, so that a later scene's HUD does not undo what was tuned meanwhile.
  if (holder->defaultGeneralData) holder->generalData->CopyFrom(*holder->defaultGeneralData);
  GeneralDataHasResetOnce = true;
}

// Returns false for an unknown name, without logging, and for text that does not parse. Giving
// "12.5" to an Int parameter shows "not a whole number" on its row and leaves both the value and
// the record as they were.
bool DebugManager::SetParam(std::string_view name, std::string_view value) {
  Param* p = FindParam(name);
  if (!p) return false;
  std::string error;
  if (!p->SetValue(value, &error)) {
    ShowError(*p, error);
    return false;
  }
  Publish(*p);
  return true;
}

// An empty error logs nothing and hides the label, which is how Publish clears an earlier message.
void DebugManager::ShowError(Param& p, const std::string& error) {
  if (!error.empty()) Log::Warning("DebugManager::SetParam::" + p.id + "::" + error);
  if (engine::Text* label = p.errorLabel.get()) {
    label->SetText(error);
    label->sceneObject()->SetShown(!error.empty());
  }
}

void DebugManager::Publish(Param& p) {
  ShowError(p, {});
  // The record is written before the watchers are told, so a watcher that reads it finds the new
  // value.
  UpdateCurrentData(p);
  p.NotifyUpdate();
}

void DebugManager::UpdateCurrentData(const Param& p) {
  ScriptableGeneralData* rec = record();
  // Without a record the new value stays in the parameter alone, and Publish still notifies the
  // watchers.
  if (!rec) return;
  engine::FieldValue v;
  // Widens to the variant's own types, the reverse of the narrowing done when InitDebugPanel read
  // the field.
  switch (p.type) {
    case ParamType::Int: v = static_cast<long long>(p.currentIValue); break;
    case ParamType::Float: v = static_cast<double>(p.currentFValue); break;
    case ParamType::Bool: v = p.currentBValue; break;
    case ParamType::String: v = p.currentSValue; break;
  }
  rec->SetField(p.id, v);
}

void DebugManager::Save(std::string_view setup) {
  // Setup "1" and a field JoystickSize give the key "Setup_1_JoystickSize". Load must build the
  // same prefix to find it.
  const std::string prefix = "Setup_" + std::string(setup) + "_";
  for (const auto& p : m_params) {
    Log::Info("Saving param: " + p->ToString());
    MGPrefStore::SetString(prefix + p->id, p->GetValue());
  }
}

void DebugManager::Load(std::string_view setup) {
  // Setup "0" stands for the starting values and is not read from the store.
  if (setup == "0") {
    Reset();
    return;
  }
  const std::string prefix = "Setup_" + std::string(setup) + "_";
  // Read and check everything first, so a damaged setup changes nothing at all.
  std::vector<std::string> texts;
  // Parallel to m_params: values[i] and texts[i] belong to m_params[i], so the second loop must
  // run in the same order.
  std::vector<Parsed> values(m_params.size());
  texts.reserve(m_params.size());
  for (size_t i = 0; i < m_params.size(); ++i) {
    const Param& p = *m_params[i];
    std::string text = MGPrefStore::GetString(prefix + p.id, p.GetInitValue());
    std::string error;
    if (!Parse(p.type, text, values[i], &error)) {
      Log::Error("DebugManager::Load::" + prefix + p.id + "::" + error + "::'" + text + "'; setup not loaded");
      return;
    }
    texts.push_back(std::move(text));
  }
  // Each parameter is published before the next is assigned, so a watcher called early in this
  // loop still sees the old values of later parameters.
  for (size_t i = 0; i < m_params.size(); ++i) {
    Param& p = *m_params[i];
    // Logged before the assignment, so the line shows the old value beside the text that replaces
    // it.
    Log::Info("Loading param: " + p.ToString() + " getting: " + texts[i]);
    Assign(p, values[i], texts[i]);
    Publish(p);
  }
}

void DebugManager::Reset() {
  for (const auto& p : m_params) {
    p->Reset();
    Publish(*p);
  }
}

// Keep the returned id, since RequestUnwatchParam needs it together with the same name. An unknown
// name gives 0 and the watcher is dropped.
engine::Channel<>::Id DebugManager::RequestWatchParam(std::string_view name, std::function<void()> watcher) {
  Param* p = FindParam(name);
  return p ? p->OnUpdate.Add(std::move(watcher)) : 0;
}

void DebugManager::RequestUnwatchParam(std::string_view name, engine::Channel<>::Id watcher) {
  if (Param* p = FindParam(name)) p->OnUpdate.Remove(watcher);
}

// Rounds to two decimals for display: (1, 2.5, -3) becomes "(1.00,2.50,-3.00)".
std::string DebugManager::V3toS(const engine::Vector3& v) {
  return fmt::format("({:.2f},{:.2f},{:.2f})", v.x, v.y, v.z);
}
