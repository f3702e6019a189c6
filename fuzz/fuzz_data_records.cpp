// The other shipped data files (tuning records, tutorial table, level funnel, audio table). The
// first byte picks the record, the rest is its JSON.
#include "engine/assets/assets.h"
#include "fuzz/fuzz_support.h"
#include "game/audio/audio_manager.h"
#include "game/debug/tuning_records.h"
#include "game/flow/level_funnel.h"
#include "game/screens/tutorial_data.h"

namespace {

template <class T>
void Read(std::string_view json, std::string_view name) {
  try {
    (void)engine::Assets::FromJson<T>(json, name);
  } catch (const engine::AssetError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view json = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: Read<GameData>(json, "GameData.json"); break;
    case 1: Read<ScriptableGeneralData>(json, "ScriptableGeneralData.json"); break;
    case 2: Read<TutorialData>(json, "TutorialData.json"); break;
    case 3: Read<LevelFunnel>(json, "LevelFunnel.json"); break;
    case 4: Read<AudioTable>(json, "AudioTable.json"); break;
  }
  return 0;
}
