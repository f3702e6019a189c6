#pragma once
// The debug panel's row and setup controls. Each finds the scene's DebugManager on creation
// (the manager also hands itself to the rows it builds) and forwards what the developer did.
#include <string>
#include <string_view>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class DebugManager;

namespace MossgroveSuperCasual {

// On a text-input row named "<field>FreeParamPanel"; bound to the input's value change.
class FreeParamPanelController : public engine::Script {
 public:
  engine::Ref<DebugManager> debugManager;
  void OnCreate() override;
  void ValueChanged(const std::string& value);
};

// On a toggle row named "<field>TogglePanel"; bound to the toggle.
class TogglePanelController : public engine::Script {
 public:
  engine::Ref<DebugManager> debugManager;
  void OnCreate() override;
  void ToggleValueChanged(bool value);
};

class SavePanelControl : public engine::Script {
 public:
  engine::Ref<DebugManager> debugManager;
  void OnCreate() override;
  void Save(std::string_view setup);
};

class LoadPanelControl : public engine::Script {
 public:
  engine::Ref<DebugManager> debugManager;
  void OnCreate() override;
  void Load(std::string_view setup);
};

}  // namespace MossgroveSuperCasual
