/*
 * Builds transform and projection matrices and applies them to column vectors, so in a product the
 * right-hand matrix acts first. A default-constructed Matrix4 is the identity, and Translate,
 * Rotate, Scale and Ortho write only the elements that may differ from it, while Perspective
 * starts from Zero. TRS and View both take their rotation part from Rotate, which normalises its
 * quaternion. MultiplyPoint suits projections; MultiplyPoint3x4 and MultiplyVector skip the bottom
 * row.
 */
#include "engine/core/matrix4.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {

Matrix4 Matrix4::Zero() {
  Matrix4 r;
  for (float& v : r.m) v = 0;
  return r;
}

Matrix4 Matrix4::Translate(const Vector3& t) {
  Matrix4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4 Matrix4::Rotate(const Quaternion& qIn) {
  // The products below give a pure rotation only for a unit quaternion; another length would
  // distort the result.
  Quaternion q = Quaternion::Normalize(qIn);
  Matrix4 r;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // For a quarter turn about y, yy and wy are both 0.5, so r(0, 2) is 1 and r(2, 2) is 0: +z turns
  // to +x.
  r(0, 0) = 1 - 2 * (yy + zz);
  r(0, 1) = 2 * (xy - wz);
  r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);
  r(1, 1) = 1 - 2 * (xx + zz);
  r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);
  r(2, 1) = 2 * (yz + wx);
  r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4 Matrix4::Scale(const Vector3& s) {
  Matrix4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  Matrix4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    // Scaling the columns equals multiplying by Scale on the right, so a point is scaled along its
    // own axes before it is rotated. The result matches Translate * Rotate * Scale without two
    // full products.
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
  // Zero rather than identity, because r(3, 3) must be 0 for the resulting w to be the view depth
  // alone.
  Matrix4 r = Zero();
  float t = 1.0f / std::tan(fovYDeg * math::Deg2Rad * 0.5f);
  r(0, 0) = t / aspect;
  r(1, 1) = t;
  // These two terms give -1 at n and 1 at f after the divide by w. With n = 1 and f = 3 they are 2
  // and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1. n and f must differ.
  r(2, 2) = (f + n) / (f - n);
  r(2, 3) = -2.0f * f * n / (f - n);
  // Copies the view-space z into w, which makes distant points shrink when MultiplyPoint divides.
  r(3, 2) = 1.0f;
  return r;
}

Matrix4 Matrix4::Ortho(float l, float rr, float b, float t, float n, float f) {
  Matrix4 r;
  r(0, 0) = 2.0f / (rr - l);
  r(1, 1) = 2.0f / (t - b);
  r(2, 2) = 2.0f / (f - n);
  // Shifts the middle of each range to 0: with l = 0 and rr = 800, x = 400 gives 1 - 1 = 0. The
  // bottom row stays that of the identity, so w remains 1 and nothing shrinks with distance.
  r(0, 3) = -(rr + l) / (rr - l);
  r(1, 3) = -(t + b) / (t - b);
  r(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4 Matrix4::View(const Vector3& eye, const Quaternion& rot) {
  // The inverse of "rotate, then move to eye" undoes the steps in reverse order: the translation
  // acts first, then the inverse rotation. Swapping the factors would turn the world about its
  // origin instead of about the eye.
  return Rotate(Quaternion::Inverse(Quaternion::Normalize(rot))) * Translate(-eye);
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r = Zero();
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
      r(rr, c) = s;
    }
  return r;
}

Vector4 Matrix4::operator*(const Vector4& v) const {
  Vector4 r;
  for (int row = 0; row < 4; ++row)
    r[row] = (*this)(row, 0) * v.x + (*this)(row, 1) * v.y + (*this)(row, 2) * v.z + (*this)(row, 3) * v.w;
  return r;
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = (*this) * Vector4(p, 1.0f);
  // A w of 0, as Perspective gives for a point at view depth 0, has no finite projection; the
  // coordinates are then returned undivided.
  float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Agrees with MultiplyPoint only when the bottom row is 0, 0, 0, 1; for a projection the missing
// divide changes the result.
Vector3 Matrix4::MultiplyPoint3x4(const Vector3& p) const {
  const Matrix4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4::MultiplyVector(const Vector3& v) const {
  const Matrix4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4 Matrix4::transpose() const {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
  return r;
}

Matrix4 Matrix4::inverse() const {
  // Cofactor expansion.
  const float* a = m;
  // Receives the transposed cofactors in the same element layout as m, still to be divided by the
  // determinant.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along the first column of m, reusing the cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 r = Zero();
  // A matrix counts as singular below this limit and yields all zeros, not the identity. The
  // determinant of a uniform scale is its cube, so a scale of 1e-7 (about 1e-21) falls under it,
  // while 0.001 (1e-9) is inverted.
  if (std::fabs(det) < 1e-20f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

}  // namespace engine
