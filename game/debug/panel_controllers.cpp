/*
 * Forwards edits and setup clicks to the panel target as text. The row controllers recover the
 * field name from their object's name; without a target a call does nothing.
 */
#include "game/debug/panel_controllers.h"

#include "engine/runtime/scene_object.h"

namespace MossgroveSuperCasual {

namespace {
std::string Without(std::string text, std::string_view part) {
  // Searches on from the cut, since the rest of the text has moved up to it. The part must not be
  // empty, or it would be found again forever. "MaxSpeedFreeParamPanel" becomes "MaxSpeed".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

DebugPanelTarget* FindManager() { return engine::Object::FindFirst<DebugPanelTarget>(true); }
}  // namespace

void FreeParamPanelController::OnCreate() {
  if (!debugManager) debugManager = FindManager();
}

void FreeParamPanelController::ValueChanged(const std::string& value) {
  if (DebugPanelTarget* m = debugManager.get()) m->SetParam(Without(sceneObject()->name(), "FreeParamPanel"), value);
}

void TogglePanelController::OnCreate() {
  if (!debugManager) debugManager = FindManager();
}

void TogglePanelController::ToggleValueChanged(bool value) {
  // The state goes as text, so a toggle takes the same SetParam path as a typed value.
  if (DebugPanelTarget* m = debugManager.get())
    m->SetParam(Without(sceneObject()->name(), "TogglePanel"), value ? "True" : "False");
}

void SavePanelControl::OnCreate() {
  if (!debugManager) debugManager = FindManager();
}

void SavePanelControl::Save(std::string_view setup) {
  if (DebugPanelTarget* m = debugManager.get()) m->Save(setup);
}

void LoadPanelControl::OnCreate() {
  if (!debugManager) debugManager = FindManager();
}

void LoadPanelControl::Load(std::string_view setup) {
  if (DebugPanelTarget* m = debugManager.get()) m->Load(setup);
}

}  // namespace MossgroveSuperCasual
