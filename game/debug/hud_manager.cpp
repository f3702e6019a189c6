#include "game/debug/hud_manager.h"

#include "engine/runtime/game_object.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_manager.h"

void HudManager::OnCreate() {
  debugActive = false;
  data = engine::Object::FindObjectOfType<DataHolder>(true);
  if (!debugManager) debugManager = engine::Object::FindObjectOfType<DebugManager>(true);
  if (DebugManager* m = debugManager.get()) m->ResetGeneralData();
}

void HudManager::DebugButtonClicked() {
  engine::GameObject* dialog = debugDialog.get();
  if (!dialog) return;
  if (dialog->activeInHierarchy()) {
    dialog->SetActive(false);
    DebugClosedEvent.Raise();
    debugActive = false;
  } else {
    dialog->SetActive(true);
    DebugOpenedEvent.Raise();
    debugActive = true;
  }
}
