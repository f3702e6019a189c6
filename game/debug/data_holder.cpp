/*
 * Publishes a holder's tuning records when it is created, copies the general record once on a
 * later frame, and loads both kinds of record from files. The hook drops both statics before a
 * runtime reset, so the first holder created afterwards fills Data afresh.
 */
#include "game/debug/data_holder.h"

#include <exception>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace {
// The statics belong to a run; a runtime reset starts a new one.
void EnsureHolderResetHook() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  engine::Runtime::AddResetHook([](bool before) {
    if (!before) return;
    DataHolder::Data.reset();
    DataHolder::Params.reset();
  });
}

template <class T>
std::shared_ptr<T> LoadOrDefault(const std::string& path) {
  try {
    return std::make_shared<T>(engine::Assets::Load<T>(path));
  } catch (const std::exception& e) {
    engine::Log::Error("DataHolder::Loading::" + path + "::" + e.what());
    return std::make_shared<T>();
  }
}
}  // namespace

void DataHolder::OnCreate() {
  EnsureHolderResetHook();
  if (!Data) Data = generalData;
  Params = gameData;
}

void DataHolder::OnFrame() {
  if (!MakeGeneralDefault) return;
  if (generalData) {
    if (!defaultGeneralData) defaultGeneralData = std::make_shared<ScriptableGeneralData>();
    defaultGeneralData->CopyFrom(*generalData);
  }
  // Cleared even when generalData is null, so a record assigned after this frame is not copied
  // unless the flag is set again.
  MakeGeneralDefault = false;
}

std::shared_ptr<ScriptableGeneralData> DataHolder::LoadGeneralData(const std::string& path) {
  return LoadOrDefault<ScriptableGeneralData>(path);
}

std::shared_ptr<GameData> DataHolder::LoadGameData(const std::string& path) { return LoadOrDefault<GameData>(path); }
