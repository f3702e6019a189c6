// A level file as the game reads it before building a track: parsed into its record and checked.
// Anything that passes the checks must be safe to hand to the track builder.
#include "engine/assets/assets.h"
#include "fuzz/fuzz_support.h"
#include "game/terrain/level_check.h"
#include "game/terrain/track_level_limits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto level = engine::Assets::FromJson<Quorvel::Crestrun::TrackLevel>(fuzz::Text(data, size), "level.json");
    if (Quorvel::Crestrun::ValidateTrackLevel(level).empty()) (void)Quorvel::Crestrun::CheckTrackLimits(level);
  } catch (const engine::AssetError&) {
  }
  return 0;
}
