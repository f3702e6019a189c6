#pragma once
// The road's paint: a distance field of the road over the terrain, which the ground's material
// turns into asphalt, edge lines, a kerb and a verge. Texel (column x, row z) covers the terrain
// square from `origin` over `size`; red is the distance from the road's middle in road widths
// (0.5 at the edge, 1 for everything two half-widths away or more), green and blue the cosine and
// sine of the distance along the road (6 m and 10 m periods: the kerb's stripes and the centre
// dashes), so bilinear filtering keeps all three smooth.
#include <memory>

#include "engine/core/vector2.h"

namespace engine {
class VertexPath;
class Texture;
}  // namespace engine

namespace content::levels {

struct RoadSurface {
  std::shared_ptr<engine::Texture> field;
  engine::Vector2 origin;  // world x, z of the first texel's corner
  engine::Vector2 size;    // world metres covered along x and z
};

// `halfWidth` is the road's half-width at path scale 1 (metres); the path's scales widen it.
// An empty path or a size of zero gives a field that is all verge-free terrain.
RoadSurface BuildRoadSurface(const engine::VertexPath& path, engine::Vector2 origin, engine::Vector2 size,
                             float halfWidth, int resolution);

}  // namespace content::levels
