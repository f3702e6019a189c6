/*
 * Does arithmetic and geometry on three floats held by value. Length, distance and equality all go
 * through sqrMagnitude, while projection and angles are built from Dot, Cross and the arithmetic
 * operators. The named operations return new vectors; the compound operators, the member Normalize
 * and the writable index change the object in place.
 */
#pragma once
// Vector3: a 3D vector of floats in the runtime's left-handed frame (x right, y up, z forward).
// == is approximate: two vectors are equal when their squared distance is below 1e-10.
#include <cmath>

#include "engine/core/vector2.h"

namespace engine {

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Conversion is implicit both ways but not lossless: (1, 2, 3) passed through a Vector2 comes
  // back as (1, 2, 0).
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the platform
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing, so
    // the result is not always of unit length.
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = normalized(); }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping a and b flips the sign; right() crossed with up() gives
  // forward().
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return LerpUnclamped(a, b, t);
  }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  }
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    // Dividing by the squared length means onNormal need not be normalized: (3, 4, 0) onto (2, 0,
    // 0) has d = 4 and a dot of 6, so 2 * 1.5 gives (3, 0, 0).
    float d = Dot(onNormal, onNormal);
    return d < 1e-12f ? zero() : onNormal * (Dot(v, onNormal) / d);
  }
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
  // Nothing here divides by the normal's length, so it must be a unit vector. (1, -1, 0) off (0,
  // 1, 0) has a dot of -1 and becomes (1, 1, 0).
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float m = v.magnitude();
    // The m > 0 test matters when maxLength is negative, where a zero vector would otherwise
    // divide by zero.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning target itself prevents overshoot: from 0 to 10 in steps of 3 the positions are 3,
    // 6, 9, 10. A negative maxDelta moves away from target.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d * (maxDelta / m);
  }
  // Unsigned angle in degrees between two directions.
  static float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float d = Dot(from, to) / denom;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    d = d < -1 ? -1 : (d > 1 ? 1 : d);
    return std::acos(d) * 57.29577951308232f;
  }
  // Angle from `from` to `to` in degrees, signed by the rotation sense about axis.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Just the sign of the dot product is used, so axis can have any nonzero length. From
    // forward() to right() about up() is +90, and the reverse is -90.
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
  }
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime);

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // The tolerance is a distance of 1e-5, so equality does not chain: a == b and b == c can hold
  // while a != c.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace engine
