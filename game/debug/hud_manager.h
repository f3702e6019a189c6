#pragma once
// HudManager: opens and closes the debug dialog from the debug button, and restores the general
// record's defaults once per run when it is created.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SceneObject;
}
class DataHolder;
class DebugManager;

class HudManager : public engine::Script {
 public:
  engine::Channel<> DebugOpenedEvent;
  engine::Channel<> DebugClosedEvent;
  engine::Ref<engine::SceneObject> debugButton;
  engine::Ref<engine::SceneObject> debugDialog;
  engine::Ref<DataHolder> data;
  engine::Ref<DebugManager> debugManager;
  bool debugActive = false;

  void OnCreate() override;
  void DebugButtonClicked();
  void CloseDebugButtonClicked() {}
};
