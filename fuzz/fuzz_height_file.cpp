// A height save file as the game reads it, checked against the grid of a shipped-size level.
#include "engine/assets/assets.h"
#include "fuzz/fuzz_support.h"
#include "game/terrain/terrain_height_save_file.h"
#include "game/terrain/track_level_limits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto heights = Quorvel::Crestrun::ReadHeightSaveFile(fuzz::Text(data, size), "level.heights.json");
    Quorvel::Crestrun::TrackLevel level;
    level.mapsResolution = 128;
    (void)Quorvel::Crestrun::CheckHeightsFit(level, heights);
  } catch (const engine::AssetError&) {
  }
  return 0;
}
