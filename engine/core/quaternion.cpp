/*
 * Creates, converts and blends rotations stored as quaternions, with angles in degrees at the
 * interface and radians inside. In a product the right-hand rotation acts first. A quaternion and
 * its negation describe the same rotation, so the comparing and blending methods choose signs to
 * take the shorter way round. Results are renormalized after blending to stop rounding from
 * building up.
 */
#include "engine/core/quaternion.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.normalized();
  // Quaternions store half the angle: 90 degrees about y becomes (0, 0.7071, 0, 0.7071).
  float half = angleDeg * math::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y: q = qy * qx * qz.
  const float hx = xDeg * math::Deg2Rad * 0.5f, hy = yDeg * math::Deg2Rad * 0.5f, hz = zDeg * math::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

// Needs a unit quaternion, because the shortcut formula does not divide by the length.
Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  // A quaternion this short has no usable direction, so it counts as no rotation instead of being
  // divided by nearly zero.
  if (m < 1e-12f) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  // Rotation matrix elements needed for the y * x * z decomposition.
  const float m02 = 2 * (q.x * q.z + q.w * q.y);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const float m20 = 2 * (q.x * q.z - q.w * q.y);
  float ex, ey, ez;
  // In the y * x * z product, m12 is -sin(x). The other angles come from ratios in which cos(x)
  // cancels.
  float sx = -m12;
  if (sx >= 0.99999f || sx <= -0.99999f) {
    // Gimbal lock: x at +-90; fold z into y.
    ex = sx > 0 ? 90.0f : -90.0f;
    // With cos(x) near zero the usual ratios vanish and only a combination of y and z remains: y -
    // z at +90 and y + z at -90. Euler angles read back here may differ from those put in, yet
    // give the same rotation.
    ey = std::atan2(-m20, m00) * math::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sx) * math::Rad2Deg;
    ey = std::atan2(m02, m22) * math::Rad2Deg;
    ez = std::atan2(m10, m11) * math::Rad2Deg;
  }
  auto wrap = [](float a) {
    float r = math::Repeat(a, 360.0f);
    // Just under a full turn becomes 0, so a tiny rounding error does not read as almost 360.
    return r >= 359.9995f ? 0.0f : r;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Flipping to w >= 0 keeps the angle within 0..180: w = -0.7071 reports 90 degrees about the
  // reversed axis, not 270.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  angleDeg = 2.0f * std::acos(math::Clamp(q.w, -1.0f, 1.0f)) * math::Rad2Deg;
  float s = std::sqrt(1 - q.w * q.w);
  // With almost no rotation the vector part is too small to give a direction, so right stands in.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r = r.normalized();
  // Up is rebuilt from the other two axes, so the basis is orthogonal even when the given up is
  // tilted toward forward.
  Vector3 u = Vector3::Cross(f, r);
  // Columns are right, up, forward.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is safely away from zero, since s is four
  // times that component and divides the others. A half turn has w = 0, so the first form would
  // fail there.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite directions have a zero cross product, so any perpendicular axis serves. The second
  // try covers a lying along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product and 1 + d are proportional to the half-angle form: at 90 degrees, length 1
  // and w = 1 normalize to 0.7071 each.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(Normalize(a), Normalize(b)));
  d = d > 1 ? 1 : d;
  // Differences under about 0.16 degrees count as zero, which also lets RotateTowards finish
  // exactly on its target.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * math::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosom = Dot(a, b);
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations sinom approaches zero and the division loses precision, so plain
  // linear weights are used.
  if (cosom > 0.9995f) {
    s0 = 1 - t;
    s1 = t;
  } else {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1 - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, math::Clamp01(t));
}

// Blends components directly, which is cheaper than Slerp and follows the same arc, but the
// turning speed is not constant.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = math::Clamp01(t);
  Quaternion b = Dot(a, bIn) < 0 ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the step limit into a blend fraction: 30 degrees allowed out of 90 gives t = 1/3, and
  // the cap at 1 prevents overshoot.
  return SlerpUnclamped(from, to, math::Min(1.0f, maxDegrees / angle));
}

}  // namespace engine
