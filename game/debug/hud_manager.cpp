/*
 * Switches the debug dialog on and off, judging by whether it is really visible, and asks for the
 * general record's reset at creation.
 */
#include "game/debug/hud_manager.h"

#include "engine/runtime/scene_object.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_manager.h"

void HudManager::OnCreate() {
  debugActive = false;
  data = engine::Object::FindFirst<DataHolder>(true);
  if (!debugManager) debugManager = engine::Object::FindFirst<DebugManager>(true);
  if (DebugManager* m = debugManager.get()) m->ResetGeneralData();
}

void HudManager::DebugButtonClicked() {
  engine::SceneObject* dialog = debugDialog.get();
  if (!dialog) return;
  if (dialog->shownInTree()) {
    dialog->SetShown(false);
    // Raised before debugActive changes, so a watcher that reads the flag still sees the old
    // state.
    DebugClosedEvent.Raise();
    debugActive = false;
  } else {
    dialog->SetShown(true);
    DebugOpenedEvent.Raise();
    debugActive = true;
  }
}
