// Curve evaluation against values worked out by hand from the Hermite basis
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/curve.h"

namespace {

using engine::Curve;
using engine::Keyframe;
using engine::WrapMode;

// One check on a curve: the time to evaluate at and the value expected there.
struct Sample {
  float time;
  float expected;
};

// The tolerance of 1e-5 absorbs float rounding only. The time is printed because all samples share
// this one line, and the caller's SCOPED_TRACE tells which curve was being checked.
void ExpectSamples(const Curve& curve, std::initializer_list<Sample> samples) {
  for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.expected, 1e-5f) << "at t = " << s.time;
}

TEST(Curve, HermiteSegmentsMatchHandComputedValues) {
  {
    SCOPED_TRACE("flat tangents give smoothstep");
    // At t = 0.25, h01 = -2 * 0.015625 + 3 * 0.0625 = 0.15625; with the first value 0 and both
    // tangents 0, that is the whole result.
    ExpectSamples(Curve({{0, 0}, {1, 1}}), {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}});
  }
  {
    SCOPED_TRACE("out-tangent scaled by the segment length");
    // s = 0.5: h10 = 0.125, times dt 2 times slope 1.
    ExpectSamples(Curve({{0, 0, 0, 1}, {2, 0}}), {{1, 0.25f}});
  }
  {
    SCOPED_TRACE("in-tangent scaled by the segment length");
    // s = 0.5: h11 = -0.125, times dt 2 times slope 1.
    ExpectSamples(Curve({{0, 0}, {2, 0, 1, 0}}), {{1, -0.25f}});
  }
  {
    SCOPED_TRACE("three keys, the right segment is used");
    // The second segment is 2 long, so t = 2.5 is s = 0.75 there: h00 = 0.15625, times the value
    // 10 gives 1.5625.
    ExpectSamples(Curve({{0, 0}, {1, 10}, {3, 0}}), {{1, 10}, {2, 5}, {0.5f, 5}, {2.5f, 1.5625f}});
  }
  {
    SCOPED_TRACE("infinite tangent holds the earlier value");
    const float inf = std::numeric_limits<float>::infinity();
    // The step happens exactly at the later key: 0.999 still reads 1, and t = 1 reads 5.
    ExpectSamples(Curve({{0, 1, 0, inf}, {1, 5}}), {{0.5f, 1}, {0.999f, 1}, {1, 5}});
  }
}

TEST(Curve, FactoryCurves) {
  ExpectSamples(Curve::Linear(0, 0, 2, 4), {{0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {3, 4}, {-1, 0}});
  ExpectSamples(Curve::Constant(0, 5, 3), {{-1, 3}, {2, 3}, {9, 3}});
  ExpectSamples(Curve::EaseInOut(0, 0, 1, 1), {{0.25f, 0.15625f}, {0.5f, 0.5f}});
  EXPECT_EQ(Curve::Linear(1, 2, 1, 5).length(), 1);  // a zero-length line is one key
  EXPECT_EQ(Curve().Evaluate(3), 0.0f);
  // With a single key there is no segment to interpolate, so its value holds on both sides.
  ExpectSamples(Curve({{2, 7}}), {{-10, 7}, {2, 7}, {10, 7}});
}

// The sample list only refers to its elements; they live as long as the array of cases it is
// initialised in, so a case must not outlive that array.
struct WrapCase {
  WrapMode pre, post;
  std::initializer_list<Sample> samples;
};

// Linear(1, 0, 3, 2): span 2 from t = 1, value = t - 1 inside it.
TEST(Curve, WrapModesBeforeAndAfterTheKeys) {
  // Loop takes the offset from t = 1 modulo the span: t = 0 is offset -1, which wraps to 1.
  // PingPong repeats over twice the span and mirrors the second half: t = 3.5 is offset 2.5, read
  // back as 4 - 2.5 = 1.5.
  const WrapCase cases[] = {
      {WrapMode::Clamp, WrapMode::Clamp, {{0, 0}, {-100, 0}, {10, 2}, {3, 2}}},
      {WrapMode::Loop, WrapMode::Loop, {{4, 1}, {3.5f, 0.5f}, {5, 0}, {0, 1}, {-0.5f, 0.5f}, {0.999f, 1.999f}}},
      {WrapMode::PingPong,
       WrapMode::PingPong,
       {{4, 1}, {3.5f, 1.5f}, {5, 0}, {5.5f, 0.5f}, {0, 1}, {-0.5f, 1.5f}, {-2.5f, 0.5f}}},
      {WrapMode::Loop, WrapMode::Clamp, {{0, 1}, {10, 2}}},
      {WrapMode::Clamp, WrapMode::PingPong, {{0, 0}, {4, 1}}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pre " << static_cast<int>(c.pre) << " post " << static_cast<int>(c.post));
    Curve curve = Curve::Linear(1, 0, 3, 2);
    curve.SetPreWrapMode(c.pre);
    curve.SetPostWrapMode(c.post);
    ExpectSamples(curve, c.samples);
  }
}

TEST(Curve, KeysStaySortedByTime) {
  Curve curve({{2, 20}, {0, 0}, {1, 10}, {1, 11}});
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[1], Keyframe(1, 11));  // of equal times the last given wins
  EXPECT_EQ(curve.AddKey(0.5f, 5), 1);
  // A time that is already taken is refused with -1, unlike in the constructor, where the later
  // key replaces the earlier.
  EXPECT_EQ(curve.AddKey(0.5f, 6), -1);
  EXPECT_EQ(curve.AddKey(Keyframe(3, 30)), 4);
  // The returned index is the one after re-sorting: without the moved key the times are 0.5, 1, 2,
  // 3, so 2.5 lands at 3.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2.5f, 25)), 3);
  EXPECT_EQ(curve[0].time, 0.5f);
  EXPECT_EQ(curve.MoveKey(9, Keyframe()), -1);
  curve.RemoveKey(0);
  // An index out of range removes nothing, which the count of four below confirms.
  curve.RemoveKey(-1);
  ASSERT_EQ(curve.length(), 4);
  std::vector<float> times;
  for (const Keyframe& k : curve.keys()) times.push_back(k.time);
  EXPECT_EQ(times, (std::vector<float>{1, 2, 2.5f, 3}));
}

}  // namespace
