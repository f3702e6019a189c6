#pragma once
// The arcade kit's playground: two arcade cars on a flat field with a dirt patch (no jumping
// there), a few crates to knock over, and a split screen with one follow camera per car. The
// left car drives with W A S D and jumps with Space, the right one with the arrows and jumps
// with Return.
#include <string>

namespace content::arcade {

inline constexpr const char* kSceneName = "arcade";

// Registers the "arcade" scene recipe (again after a reset; repeated calls are harmless).
void RegisterArcadeScene();
// Builds the playground into the active scene (what the recipe does).
void BuildArcadePlayground();

}  // namespace content::arcade
