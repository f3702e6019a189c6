#pragma once
// The debug panel's row and setup controls. Each finds the scene's panel target (the
// DebugManager) on creation, unless the manager handed itself to the rows it built, and forwards
// what the developer did. The rows know the manager only as the target below, so the manager
// builds its rows without the rows reaching back up to it.
#include <string>
#include <string_view>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

// What the rows and setup controls drive: DebugManager is the one implementation.
class DebugPanelTarget : public engine::Script {
 public:
  // Unknown names are ignored. Returns whether the value was taken.
  virtual bool SetParam(std::string_view name, std::string_view value) = 0;
  virtual void Save(std::string_view setup) = 0;
  virtual void Load(std::string_view setup) = 0;
};

namespace MossgroveSuperCasual {

// On a text-input row named "<field>FreeParamPanel"; bound to the input's value change.
class FreeParamPanelController : public engine::Script {
 public:
  engine::Ref<DebugPanelTarget> debugManager;
  void OnCreate() override;
  void ValueChanged(const std::string& value);
};

// On a toggle row named "<field>TogglePanel"; bound to the toggle.
class TogglePanelController : public engine::Script {
 public:
  engine::Ref<DebugPanelTarget> debugManager;
  void OnCreate() override;
  void ToggleValueChanged(bool value);
};

class SavePanelControl : public engine::Script {
 public:
  engine::Ref<DebugPanelTarget> debugManager;
  void OnCreate() override;
  void Save(std::string_view setup);
};

class LoadPanelControl : public engine::Script {
 public:
  engine::Ref<DebugPanelTarget> debugManager;
  void OnCreate() override;
  void Load(std::string_view setup);
};

}  // namespace MossgroveSuperCasual
