/*
 * Checks a level's numbers and its height data against fixed ranges and returns the first problem
 * found as text, or an empty string when none is found. Both checks stop at the first bad value
 * and share Within for the range test and Number for the wording. Neither one changes its inputs.
 */
#include "game/terrain/track_level_limits.h"

#include <cmath>
#include <cstdio>

namespace Quorvel::Crestrun {

namespace {

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Both ends count as inside. NaN and infinities are refused whatever the bounds are.
bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

std::string CheckTrackLimits(const TrackLevel& level) {
  const engine::Vector3& size = level.size;
  // The size is checked before the nodes because their ranges are computed from it.
  if (!Within(size.x, 1.0f, kMaxTerrainSide) || !Within(size.z, 1.0f, kMaxTerrainSide))
    return "/size: the terrain must be 1 to " + Number(kMaxTerrainSide) + " m on each side, is " + Number(size.x) +
           " x " + Number(size.z);
  if (!Within(size.y, 0.01f, kMaxTerrainHeight))
    return "/size/y: the terrain height must be 0.01 to " + Number(kMaxTerrainHeight) + " m, is " + Number(size.y);
  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const engine::Vector3& p = level.nodes[i].position;
    const std::string at = "/nodes/" + std::to_string(i) + "/position";
    // The road is stamped into the terrain's grid; a node off the terrain has no ground under it.
    if (!Within(p.x, 0.0f, size.x))
      return at + "/x: " + Number(p.x) + " is off the terrain (0 to " + Number(size.x) + ")";
    if (!Within(p.z, 0.0f, size.z))
      return at + "/z: " + Number(p.z) + " is off the terrain (0 to " + Number(size.z) + ")";
    // With a terrain height of 30, a node's y may run from -30 to 60.
    if (!Within(p.y, -size.y, 2.0f * size.y))
      return at + "/y: " + Number(p.y) + " is far outside the terrain's height of " + Number(size.y);
    if (!Within(level.nodes[i].scale, 0.0f, 100.0f))
      return "/nodes/" + std::to_string(i) + "/scale: must be 0 to 100, is " + Number(level.nodes[i].scale);
  }
  return {};
}

std::string CheckHeightsFit(const TrackLevel& level, const TerrainHeightSaveFile& file) {
  // A zero or negative resolution becomes 0, since casting a negative int to size_t would give a
  // huge number. Resolution 128 accepts 16384 heights, or 16641 with the border.
  const size_t res = level.mapsResolution > 0 ? static_cast<size_t>(level.mapsResolution) : 0;
  const size_t inner = res * res, full = (res + 1) * (res + 1);
  const size_t count = file.heights.size();
  if (count != inner && count != full)
    return "/heights: holds " + std::to_string(count) + " heights; a level of resolution " + std::to_string(res) +
           " needs " + std::to_string(full) + " (or " + std::to_string(inner) + " without the border)";
  for (size_t i = 0; i < count; ++i)
    if (!Within(file.heights[i], 0.0f, 1.0f))
      return "/heights/" + std::to_string(i) + ": " + Number(file.heights[i]) + " is not a fraction 0 to 1";
  return {};
}

}  // namespace Quorvel::Crestrun
