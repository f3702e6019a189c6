#pragma once
// Pictures of a baked level, drawn with the engine's offscreen renderer from the level scene the
// game builds (the same terrain, objects, coins and tune areas a player meets). The top view
// looks straight down on the whole terrain: shaded ground, the road as wide as it is painted,
// flags, colliders (outlined: red lose, green win), obstacles, coins, tune areas (outlined green
// or red), the start and finish markers and a scale bar. The start view is the driver's view
// from the start line, before the car sets off.
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "game/terrain/track_level.h"

namespace engine {
class Texture;
}

namespace crestrun_author {

enum class View { Top, Start };

struct Picture {
  std::shared_ptr<engine::Texture> image;
  // Top view: the world rectangle the picture covers; x grows to the right, z up the picture.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  std::string summary;  // "1024 x 1024 px, 0.37 m per px, scale bar 100 m"
};

// The markers' colours, solid in their centres.
inline const engine::Color kStartMarkerColor{0.10f, 0.45f, 1.00f, 1.0f};
inline const engine::Color kFinishMarkerColor{1.00f, 0.10f, 0.55f, 1.0f};
inline const engine::Color kRoadColor{0.24f, 0.24f, 0.27f, 1.0f};

// Draws `level` (with its saved heights) into *picture. The runtime is reset before and after.
// False, with the reason in *error, when there is no graphics device or the level scene cannot
// be built.
bool RenderLevel(const Quorvel::Crestrun::TrackLevel& level,
                 std::shared_ptr<Quorvel::Crestrun::TerrainHeightSaveFile> heights, View view, Picture* picture,
                 std::string* error);

}  // namespace crestrun_author
