#pragma once
// Point and index arrays for circles and closed cylinders (authoring previews and simple meshes).
#include <vector>

#include "engine/core/vector3.h"

namespace Zestkit::Graphics::Utilities {

struct GenerateCirclePoints {
  // point_count points on a horizontal circle around `offset`, starting at -z and turning about +y.
  // `radius` is the circle's diameter: the points lie radius / 2 from the centre.
  static std::vector<engine::Vector3> CircumfranceOnly(float radius, const engine::Vector3& offset, int point_count);
  // `offset` first, then the CircumfranceOnly points.
  static std::vector<engine::Vector3> WithCenter(float radius, const engine::Vector3& offset, int point_count);
};

struct GenerateCylinderPoints {
  // 2n + 2 points: top centre, top ring (1..n), bottom centre (n+1), bottom ring (n+2..2n+1);
  // the cylinder is `radius` high and `radius` wide.
  static std::vector<engine::Vector3> Perform(float radius, int circumfrance_point_count);
};

struct GenerateCylinderIndexes {
  // 12n indexes (4n triangles) for the GenerateCylinderPoints layout: top cap, bottom cap with
  // the opposite winding, then the sides.
  static std::vector<int> Perform(int triangle_count);
};

}  // namespace Zestkit::Graphics::Utilities
