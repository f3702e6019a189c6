#pragma once
// Module-internal geometry helpers: world bounds of a transformed box, and view frustums.
#include "engine/core/bounds.h"
#include "engine/core/matrix4.h"
#include "engine/core/vector4.h"

namespace engine {

inline Bounds TransformBounds(const Bounds& local, const Matrix4& m) {
  Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  Vector3 ext;
  for (int r = 0; r < 3; ++r) ext[r] = std::fabs(m(r, 0)) * e.x + std::fabs(m(r, 1)) * e.y + std::fabs(m(r, 2)) * e.z;
  Bounds b;
  b.center = c;
  b.extents = ext;
  return b;
}

// Six planes (a, b, c, d) with inside where a x + b y + c z + d >= 0.
struct Frustum {
  Vector4 planes[6];

  static Frustum FromMatrix(const Matrix4& vp) {
    Frustum f;
    auto row = [&](int r) { return Vector4{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    return f;
  }
  // A frustum that takes in everything: each plane keeps every point on its inner side.
  static Frustum Everything() {
    Frustum f;
    for (Vector4& p : f.planes) p = Vector4{0, 0, 0, 1};
    return f;
  }
  bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
      float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      if (d + r < 0) return false;
    }
    return true;
  }
};

}  // namespace engine
