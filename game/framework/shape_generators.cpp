/*
 * Builds the points and the triangle indexes of a closed cylinder in separate calls that are tied
 * only by the vertex order, so both must be given the same n. Each cap is a centre followed by its
 * ring, and the index code relies on that order.
 */
#include "game/framework/shape_generators.h"

#include "engine/core/quaternion.h"

namespace Zestkit::Graphics::Utilities {

using engine::Quaternion;
using engine::Vector3;

std::vector<Vector3> GenerateCirclePoints::CircumfranceOnly(float radius, const Vector3& offset, int point_count) {
  std::vector<Vector3> points;
  if (point_count <= 0) return points;
  const Vector3 start(0, 0, -0.5f * radius);
  for (int i = 0; i < point_count; ++i) {
    // Four points give 0, 90, 180 and 270 degrees; the start is not repeated at 360, so index code
    // must wrap round.
    const float angle = 360.0f / static_cast<float>(point_count) * static_cast<float>(i);
    points.push_back(Quaternion::AngleAxis(angle, Vector3::up()) * start + offset);
  }
  return points;
}

std::vector<Vector3> GenerateCirclePoints::WithCenter(float radius, const Vector3& offset, int point_count) {
  std::vector<Vector3> points = {offset};
  std::vector<Vector3> ring = CircumfranceOnly(radius, offset, point_count);
  points.insert(points.end(), ring.begin(), ring.end());
  return points;
}

std::vector<Vector3> GenerateCylinderPoints::Perform(float radius, int n) {
  std::vector<Vector3> points = GenerateCirclePoints::WithCenter(radius, {0, 0.5f * radius, 0}, n);
  std::vector<Vector3> bottom = GenerateCirclePoints::WithCenter(radius, {0, -0.5f * radius, 0}, n);
  points.insert(points.end(), bottom.begin(), bottom.end());
  return points;
}

std::vector<int> GenerateCylinderIndexes::Perform(int n) {
  std::vector<int> idx;
  if (n <= 0) return idx;
  idx.reserve(static_cast<size_t>(12 * n));
  for (int i = 0; i < n; ++i) {
    // The last triangle wraps to the first ring point: with n = 4, i = 2 gives 4 and i = 3 gives
    // 1.
    const int next = i + 2 <= n ? i + 2 : 1;
    idx.insert(idx.end(), {0, i + 1, next});
  }
  const int bottomCentre = n + 1;
  for (int i = 1; i <= n; ++i) {
    const int current = n + 1 + i;
    // With n = 4 the bottom ring is 6 to 9, so i = 4 pairs current 9 with next 6.
    const int next = i < n ? n + 2 + i : n + 2;
    idx.insert(idx.end(), {bottomCentre, next, current});
  }
  for (int j = 0; j < n; ++j) {
    const int t = j + 1, b = n + 2 + j;
    // Each side quad joins a ring point to the one before it; with n = 4, j = 0 takes top 1 and 4,
    // bottom 6 and 9, closing the seam.
    const int tPrev = j == 0 ? n : j, bPrev = j == 0 ? 2 * n + 1 : n + 1 + j;
    idx.insert(idx.end(), {b, t, tPrev});
    idx.insert(idx.end(), {b, tPrev, bPrev});
  }
  return idx;
}

}  // namespace Zestkit::Graphics::Utilities
