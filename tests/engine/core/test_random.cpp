/*
 * Seeds the shared generator and checks that sequences repeat and that results stay in range.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

using namespace engine;

TEST(Random, SeededSequencesRepeat) {
  Random::InitState(42);
  float a[5];
  for (float& v : a) v = Random::value();
  Random::InitState(42);
  for (float v : a) EXPECT_EQ(Random::value(), v);
  Random::InitState(43);
  EXPECT_NE(Random::value(), a[0]);
}

TEST(Random, RangesHonourTheirEnds) {
  Random::InitState(7);
  // Show that both 0 and 2 really occur; the range checks alone would accept a constant result.
  bool sawLow = false, sawHighMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // max excluded
    sawLow |= v == 0;
    sawHighMinusOne |= v == 2;
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    ASSERT_NEAR(Random::PointOnSphere().magnitude(), 1.0f, 1e-4f);
    ASSERT_LE(Random::PointInSphere().magnitude(), 1.0f + 1e-5f);
  }
  EXPECT_TRUE(sawLow && sawHighMinusOne);
  // With equal ends no value lies below the excluded maximum, so the lower end is returned.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
