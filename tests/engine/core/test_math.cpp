/*
 * Checks scalar helpers, vectors, quaternions, matrices, colours, rectangles and bounds against
 * values that can be worked out by hand. The tests share no state, so they can run in any order.
 * Two helpers compare vectors by component: one directly, the other as angles on a circle. The
 * geometric cases also pin down the conventions the math types must agree on: left-handed axes
 * with y up, angles in degrees, and rotations applied z, then x, then y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/bounds.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/matrix4.h"
#include "engine/core/quaternion.h"
#include "engine/core/rect.h"

using namespace engine;

namespace {

// Compares each component with an explicit tolerance, so a failure names the axis that is off. The
// default is looser than Vector3's own equality, which already rejects a difference of 1e-4 at 3.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectAnglesNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  // The signed shortest turn between the two angles must be near zero; a plain subtraction would
  // report almost 360 for 359.9999 against 0.
  EXPECT_NEAR(math::DeltaAngle(a.x, b.x), 0.0f, tol) << a.x << " vs " << b.x;
  EXPECT_NEAR(math::DeltaAngle(a.y, b.y), 0.0f, tol) << a.y << " vs " << b.y;
  EXPECT_NEAR(math::DeltaAngle(a.z, b.z), 0.0f, tol) << a.z << " vs " << b.z;
}

}  // namespace

TEST(math, RoundToIntRoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  // Halves go to the even neighbour on both sides of zero, so 1.5 and 2.5 both give 2; other
  // inputs go to the nearest integer.
  for (Case c : {Case{0.5f, 0},
                 {1.5f, 2},
                 {2.5f, 2},
                 {3.5f, 4},
                 {-0.5f, 0},
                 {-1.5f, -2},
                 {-2.5f, -2},
                 {2.4f, 2},
                 {2.6f, 3},
                 {-2.6f, -3}})
    EXPECT_EQ(math::RoundToInt(c.in), c.out) << c.in;
}

TEST(math, ScalarHelpers) {
  // Lerp clamps its factor to 0..1, so 1.5 stops at the end value and -1 at the start;
  // LerpUnclamped extrapolates to 15.
  EXPECT_FLOAT_EQ(math::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(math::Lerp(0, 10, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(math::LerpUnclamped(0, 10, 1.5f), 15.0f);
  EXPECT_FLOAT_EQ(math::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(math::SmoothStep(0, 10, 0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));
  EXPECT_FLOAT_EQ(math::Repeat(370.0f, 360.0f), 10.0f);
  // Repeat wraps negative input upwards into the range, where a C-style remainder would give -10.
  EXPECT_FLOAT_EQ(math::Repeat(-10.0f, 360.0f), 350.0f);
  EXPECT_FLOAT_EQ(math::DeltaAngle(350.0f, 10.0f), 20.0f);
  // The sign gives the direction: from 10 to 350 the short way is 20 degrees backwards, not 340
  // forwards.
  EXPECT_FLOAT_EQ(math::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3.0f);
  // The last step is cut short: 9 + 3 would pass the target, so the result is the target itself.
  EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10.0f);
  EXPECT_FLOAT_EQ(math::Clamp01(1.2f), 1.0f);
  EXPECT_TRUE(math::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
  EXPECT_FLOAT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
}

TEST(Vector3, EqualityIsApproximate) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f);
  // Looking at the turn about the up axis, forward to right counts as positive, which matches the
  // positive yaw tested below.
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(Quaternion, EulerRotatesYawLast) {
  // Left-handed, y up: yaw +90 turns forward (+z) to the right (+x).
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pitch +90 turns forward down.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // Roll +90 turns right to up.
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // z first, then x, then y.
  Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
  // In a product the rightmost factor acts on the vector first, so the z rotation stands last in
  // the expression above.
  EXPECT_EQ(Quaternion::Euler(20, 30, 10), composed);
}

TEST(Quaternion, EulerRoundTripsOnQuarterTurnsAndGimbalCases) {
  const float quarter[] = {0, 90, 180, 270};
  for (float x : quarter)
    for (float y : quarter)
      for (float z : quarter) {
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
          // Extracted angles are normalised to 0 up to but not including 360, so a full turn must
          // come back as 0.
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        // The angles may differ (gimbal lock, or 180-flips), the rotation may not.
        EXPECT_EQ(Quaternion::Euler(e), q) << x << "," << y << "," << z << " -> " << e.x << "," << e.y << "," << e.z;
      }
  // Away from the poles the angles themselves come back.
  struct Case {
    Vector3 in;
  };
  // These pitches all lie strictly between -90 and 90 once wrapped (350 is -10), which makes the
  // decomposition unique. Negative inputs come back wrapped: -20, -40, -60 as 340, 320, 300.
  for (Case c : {Case{{10, 20, 30}}, Case{{350, 45, 5}}, Case{{30, 300, 200}}, Case{{-20, -40, -60}}}) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    ExpectAnglesNear(e, {math::Repeat(c.in.x, 360), math::Repeat(c.in.y, 360), math::Repeat(c.in.z, 360)});
  }
  // At x = 90 the roll folds into the yaw.
  ExpectAnglesNear(Quaternion::Euler(90, 30, 20).eulerAngles(), {90, 10, 0});
}

TEST(Quaternion, LookRotationSlerpAndInverse) {
  Quaternion q = Quaternion::LookRotation(Vector3::right());
  ExpectNear(q * Vector3::forward(), Vector3::right());
  ExpectNear(q * Vector3::up(), Vector3::up());
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_EQ(half, Quaternion::Euler(0, 45, 0));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // Rotating and then applying the inverse must give back the original vector.
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
  ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
}

TEST(Matrix4, TrsInverseAndProjection) {
  Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), yaw turns it
  // to (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6});
  Matrix4 p = Matrix4::Perspective(60, 1.5f, 0.3f, 100.0f);
  // Depth runs from -1 at the near plane to 1 at the far plane, with points in front of the camera
  // having positive z.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
  Matrix4 view = Matrix4::View({0, 0, -10}, Quaternion::identity());
  // The camera sits 10 behind the origin and looks along +z, so the origin appears 10 ahead, with
  // positive z in view space too.
  ExpectNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, 10});
}

TEST(ColorRectBounds, Basics) {
  auto c = Color::FromHex("#FF8000");
  ASSERT_TRUE(c.has_value());
  // Each pair of hex digits is divided by 255, so 80 is 128 / 255 and not exactly one half.
  EXPECT_EQ(*c, Color(1.0f, 128 / 255.0f, 0.0f));
  EXPECT_EQ(c->ToHex(), "#FF8000");
  EXPECT_FALSE(Color::FromHex("#GG0000").has_value());
  // The three-digit short form is rejected as well as bad digits; both yield an empty optional.
  EXPECT_FALSE(Color::FromHex("#123").has_value());
  Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains({9.9f, 4.9f}));
  // The far edge is exclusive: x = 10 is outside a rectangle that starts at 0 and is 10 wide.
  EXPECT_FALSE(r.Contains({10, 1}));
  // The arguments are centre and full size, so this box spans -1 to 1. Adding x = 3 moves only the
  // maximum x.
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3(3, 0, 0));
  ExpectNear(b.max(), {3, 1, 1});
  ExpectNear(b.min(), {-1, -1, -1});
}
