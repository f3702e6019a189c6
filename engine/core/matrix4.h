#pragma once
// Matrix4: column-major 4x4 float matrix (m[col * 4 + row]) for transforms and projections.
// Projections follow the left-handed view convention: the camera looks down +z and clip-space
// depth runs -1 (near) to 1 (far), as OpenGL expects.
#include "engine/core/quaternion.h"
#include "engine/core/vector4.h"

namespace engine {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 identity() { return {}; }
  static Matrix4 Zero();
  static Matrix4 Translate(const Vector3& t);
  static Matrix4 Rotate(const Quaternion& q);
  static Matrix4 Scale(const Vector3& s);
  static Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  static Matrix4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view matrix for a camera at `eye` with rotation `rot` (view space: +z forward).
  static Matrix4 View(const Vector3& eye, const Quaternion& rot);

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  Matrix4 operator*(const Matrix4& o) const;
  Vector4 operator*(const Vector4& v) const;
  Vector3 MultiplyPoint(const Vector3& p) const;     // with perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;  // affine only
  Vector3 MultiplyVector(const Vector3& v) const;    // no translation
  Matrix4 inverse() const;
  Matrix4 transpose() const;
  const float* data() const { return m; }
};

}  // namespace engine
