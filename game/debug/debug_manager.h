#pragma once
// DebugManager: the live tuning panel. It builds one row per public field of the general tuning
// record (DataHolder::Data): a toggle for a bool, a text input for a number, a header row above
// a field that carries a section header. Edits go straight into the record and notify the
// parameter's watchers; named setups are saved to and loaded from the preference store under
// "Setup_<setup>_<field>".
//
// Text that does not parse as a parameter's type changes nothing (parameter, record, watchers);
// the row's "Error" label, when the row has one, shows why until the next good value.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"
#include "game/debug/panel_controllers.h"

namespace engine {
class InputField;
class Text;
class Toggle;
}  // namespace engine
class DataHolder;
class ScriptableGeneralData;

class DebugManager : public DebugPanelTarget {
 public:
  enum class ParamType { Int = 0, Float = 1, Bool = 2, String = 3 };

  // One tunable value of the general record.
  class Param {
   public:
    std::string id;
    ParamType type = ParamType::Float;
    int initIValue = 0;
    float initFValue = 0.0f;
    bool initBValue = false;
    std::string initSValue;
    int currentIValue = 0;
    float currentFValue = 0.0f;
    bool currentBValue = false;
    std::string currentSValue;
    engine::Channel<> OnUpdate;
    engine::Ref<engine::InputField> input;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> errorLabel;  // the row's "Error" label, when it has one

    // Parses `value` as the parameter's type and makes it the current value; the row's widget
    // shows it. False (nothing changed, the reason in *error) when it does not parse.
    bool SetValue(std::string_view value, std::string* error = nullptr);
    // Whether SetValue would accept `value`.
    bool Accepts(std::string_view value, std::string* error = nullptr) const;
    std::string GetValue() const;
    std::string GetInitValue() const;
    // Every current value back to its initial value; the widget shows it.
    void Reset();
    void NotifyUpdate() { OnUpdate.Raise(); }
    // "MaxSpeed [Float] = 40"
    std::string ToString() const;
    // The row's widget shows the current value: a toggle its state, an input field `text` (the
    // value as typed, or GetValue()).
    void ShowInWidget(const std::string& text);
  };

  engine::Template headerTemplate;       // built when empty: DebugPanelTemplates::Header()
  engine::Template paramFreeTemplate;    // built when empty: DebugPanelTemplates::FreeParam()
  engine::Template paramToggleTemplate;  // built when empty: DebugPanelTemplates::ToggleParam()
  engine::Ref<DataHolder> data;

  // Restores the record's defaults once per run (until Runtime::Reset).
  static inline bool GeneralDataHasResetOnce = false;

  void OnCreate() override;

  void InitDebugPanel();
  void ResetGeneralData();
  // Unknown names are ignored. Returns whether the value was taken.
  bool SetParam(std::string_view name, std::string_view value) override;
  void Save(std::string_view setup) override;
  // Setup "0" resets instead. A stored value that does not parse leaves every parameter as it
  // was (logged error).
  void Load(std::string_view setup) override;
  void Reset() override;  // also the authoring tools' reset of the component
  // Returns the watcher's id for RequestUnwatchParam; 0 for a name without a parameter.
  engine::Channel<>::Id RequestWatchParam(std::string_view name, std::function<void()> watcher);
  void RequestUnwatchParam(std::string_view name, engine::Channel<>::Id watcher);
  // "(1.00,2.50,-3.00)"
  static std::string V3toS(const engine::Vector3& v);
  void IncreaseParam(Param*) {}
  void DecreaseParam(Param*) {}
  void ToggleParam(Param*) {}

  // The parameters in field order; FindParam by field name (nullptr when there is none).
  const std::vector<std::unique_ptr<Param>>& parameterList() const { return m_params; }
  Param* FindParam(std::string_view name) const;
  size_t parameterCount() const { return m_params.size(); }

  // The record the panel edits (DataHolder::Data, else the found holder's general record).
  ScriptableGeneralData* record() const;

 private:
  // After p took a new value: clears its error, writes it into the record, tells its watchers.
  void Publish(Param& p);
  void UpdateCurrentData(const Param& p);
  void ShowError(Param& p, const std::string& error);

  std::vector<std::unique_ptr<Param>> m_params;
  std::map<std::string, Param*, std::less<>> parameters;
};
