/*
 * Offers box queries and growth on a centre and half-size form. Corners are derived on demand, and
 * both Encapsulate overloads go through SetMinMax to convert them back.
 */
#pragma once
// Bounds: an axis-aligned box given by centre and extents (half the size).
#include "engine/core/vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    // Corners 0 and 4 on an axis give extent 2 and centre 2.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The amount is added to the full size: size 4 expanded by 2 becomes 6, one unit more per side.
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    // Boxes that merely touch count as intersecting.
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
};

}  // namespace engine
