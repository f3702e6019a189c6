#pragma once
// DataHolder: publishes the tuning records through two statics so any component reads them
// without a reference. The first holder of a run sets Data (it survives scene loads); every holder
// replaces Params. On its first frame it copies the general record's values into
// defaultGeneralData, which the debug panel restores from.
#include <memory>
#include <string>

#include "engine/runtime/component.h"
#include "game/debug/tuning_records.h"

class DataHolder : public engine::Script {
 public:
  std::shared_ptr<ScriptableGeneralData> generalData;
  std::shared_ptr<ScriptableGeneralData> defaultGeneralData;
  std::shared_ptr<GameData> gameData;
  bool MakeGeneralDefault = true;

  // The records in use for this run; cleared by Runtime::Reset.
  static inline std::shared_ptr<ScriptableGeneralData> Data;
  static inline std::shared_ptr<GameData> Params;

  void OnCreate() override;
  void OnFrame() override;

  // The authored records under the assets folder; a missing or malformed file is logged and the
  // constructor's defaults are used instead.
  static std::shared_ptr<ScriptableGeneralData> LoadGeneralData(
      const std::string& path = "data/ScriptableGeneralData.json");
  static std::shared_ptr<GameData> LoadGameData(const std::string& path = "data/GameData.json");
};
