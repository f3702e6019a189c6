#pragma once
// The ranges a level can be played in, checked before a track is built: a file outside them is
// refused with a message naming the file and the value, instead of a track whose car falls
// forever, a broadphase that never settles or a grid that eats the machine's memory.
#include <string>

#include "game/terrain/terrain_height_save_file.h"
#include "game/terrain/track_level.h"

namespace Quorvel::Crestrun {

// Largest terrain side and height, in metres; shipped levels are 300 x 30.
inline constexpr float kMaxTerrainSide = 10000.0f;
inline constexpr float kMaxTerrainHeight = 2000.0f;

// "" when every road node lies on the terrain and the terrain's size is within the limits above;
// otherwise the first problem, with its JSON position ("/nodes/3/position/x: ...").
std::string CheckTrackLimits(const TrackLevel& level);
// "" when the height file holds one height per grid cell of the level (with or without the
// border row and column) and every height is a fraction 0 to 1; otherwise the problem.
std::string CheckHeightsFit(const TrackLevel& level, const TerrainHeightSaveFile& heights);

}  // namespace Quorvel::Crestrun
