/*
 * Pins down the seeded 3D simplex noise and the two filters built on top of it. The noise tests
 * work upwards, from the permutation table and its seed mixing, through the floor rule, to whole
 * evaluations compared with a plain reference, stored exact values and continuity limits. The
 * filter tests then compare simple and ridged results with formulas applied to raw noise of the
 * same seed. Filters hold shared settings, so several tests change a setting after construction
 * and evaluate the same filter again. Factory tests cover type selection, fallbacks and repeatable
 * against varying seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "game/terrain/noise.h"
#include "game/terrain/noise_filter_factory.h"
#include "game/terrain/ridgid_noise.h"
#include "game/terrain/simple_noise.h"

using engine::Vector3;

namespace {

// Resetting the global generator to a fixed state makes each call with the same arguments return
// the same points. Coordinates are drawn inside braces, which C++ evaluates left to right, so
// their order does not depend on the compiler.
std::vector<Vector3> SamplePoints(int count, float extent) {
  engine::Random::InitState(1234);
  std::vector<Vector3> points;
  for (int i = 0; i < count; ++i)
    points.push_back({engine::Random::Range(-extent, extent), engine::Random::Range(-extent, extent),
                      engine::Random::Range(-extent, extent)});
  return points;
}

// The published 3D simplex steps written out plainly, to hold the optimised evaluation to.
float ReferenceSimplex(const std::array<int, 512>& p, double x, double y, double z) {
  // F3 skews the input so that simplex cells line up with whole-number cubes, and G3 undoes the
  // skew. For (0.5, 0.5, 0.5), s is 0.5, each cell index is 1 and t is 0.5, so x0 = 0.5 - (1 -
  // 0.5) = 0: the point sits exactly on a lattice corner.
  const double F3 = 1.0 / 3.0, G3 = 1.0 / 6.0;
  double s = (x + y + z) * F3;
  // FastFloor is used here rather than std::floor because the two differ on negative whole
  // numbers, and the reference must pick the same cell as the noise.
  int i = Noise::FastFloor(x + s), j = Noise::FastFloor(y + s), k = Noise::FastFloor(z + s);
  double t = (i + j + k) * G3;
  double x0 = x - (i - t), y0 = y - (j - t), z0 = z - (k - t);
  int o[6];
  // The first three values step from the base corner to the second corner, the last three to the
  // third. The fourth is always one step along every axis.
  auto set = [&](int a, int b, int c, int d, int e, int f) {
    o[0] = a, o[1] = b, o[2] = c, o[3] = d, o[4] = e, o[5] = f;
  };
  // Ranks the offsets: the largest axis is stepped first, then the second largest. The mix of >=
  // and < settles ties, so x0 = y0 = z0 takes the first branch and steps x, then y.
  if (x0 >= y0 && y0 >= z0)
    set(1, 0, 0, 1, 1, 0);
  else if (x0 >= y0 && x0 >= z0)
    set(1, 0, 0, 1, 0, 1);
  else if (x0 >= y0)
    set(0, 0, 1, 1, 0, 1);
  else if (y0 < z0)
    set(0, 0, 1, 0, 1, 1);
  else if (x0 < z0)
    set(0, 1, 0, 0, 1, 1);
  else
    set(0, 1, 0, 1, 1, 0);
  // Each corner subtracts its whole step and adds G3 once per step taken: 1/6, then 2/6 = F3, then
  // 3/6. For the last corner, -1 + 0.5 leaves the -0.5 seen here.
  double cx[4] = {x0, x0 - o[0] + G3, x0 - o[3] + F3, x0 - 0.5};
  double cy[4] = {y0, y0 - o[1] + G3, y0 - o[4] + F3, y0 - 0.5};
  double cz[4] = {z0, z0 - o[2] + G3, z0 - o[5] + F3, z0 - 0.5};
  int di[4] = {0, o[0], o[3], 1}, dj[4] = {0, o[1], o[4], 1}, dk[4] = {0, o[2], o[5], 1};
  // Masking wraps the lattice every 256 cells and also works for negatives, as -1 & 255 is 255.
  // The largest index below is then 255 + 1 + 255 = 511, the last entry of the table.
  int ii = i & 255, jj = j & 255, kk = k & 255;
  double sum = 0.0;
  for (int c = 0; c < 4; ++c) {
    int g =
        p[static_cast<size_t>(ii + di[c] + p[static_cast<size_t>(jj + dj[c] + p[static_cast<size_t>(kk + dk[c])])])] %
        12;
    double tc = 0.6 - cx[c] * cx[c] - cy[c] * cy[c] - cz[c] * cz[c];
    // Corners out of range must be skipped, because the fourth power would turn a negative tc into
    // a positive weight: -0.5 would count as 0.0625.
    if (tc <= 0) continue;
    const auto& grad = Noise::Grad3[static_cast<size_t>(g)];
    sum += tc * tc * tc * tc * (grad[0] * cx[c] + grad[1] * cy[c] + grad[2] * cz[c]);
  }
  return static_cast<float>(sum) * 32.0f;
}

std::shared_ptr<NoiseSettings> Settings() { return std::make_shared<NoiseSettings>(); }

}  // namespace

TEST(NoiseTable, SourceIsThePublishedPermutation) {
  // Sorting a copy shows that every value from 0 to 255 occurs exactly once. It loses the order,
  // so the first six and last two entries are checked separately.
  std::array<int, 256> sorted{};
  std::copy(Noise::Source.begin(), Noise::Source.end(), sorted.begin());
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
  const int head[] = {151, 160, 137, 91, 90, 15};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Noise::Source[static_cast<size_t>(i)], head[i]);
  EXPECT_EQ(Noise::Source[254], 156);
  EXPECT_EQ(Noise::Source[255], 180);
}

TEST(NoiseTable, SeedsMixInTheXorOfTheirFourBytes) {
  struct Case {
    int seed;
    int mix;  // XOR of the seed's bytes
  };
  // 257 is 0x0101, whose equal bytes cancel to 0, as do the four 0xFF bytes of -1. For 0x12345678
  // the running XOR is 0x12 ^ 0x34 = 0x26, then 0x70, then 0x08.
  const Case cases[] = {{0, 0}, {257, 0}, {-1, 0}, {1, 1}, {5, 5}, {0x0500, 5}, {0x01010005, 5}, {0x12345678, 0x08}};
  for (const Case& c : cases) {
    Noise noise(c.seed);
    const auto& p = noise.permutation();
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(p[static_cast<size_t>(i)], Noise::Source[static_cast<size_t>(i)] ^ c.mix) << c.seed << " at " << i;
      // The second half repeats the first, so sums of a table value and a cell index can be looked
      // up without wrapping again.
      ASSERT_EQ(p[static_cast<size_t>(i + 256)], p[static_cast<size_t>(i)]) << c.seed << " at " << i;
    }
  }
  // The lowest byte comes first.
  EXPECT_EQ(Noise::UnpackLittleUint32(0x01020304), (std::array<uint8_t, 4>{4, 3, 2, 1}));
}

TEST(NoiseTable, SeedsWithTheSameByteXorGiveIdenticalNoise) {
  Noise zero(0), alias(257), five(5), fiveAlias(0x0500);
  int differences = 0;
  for (const Vector3& p : SamplePoints(200, 20.0f)) {
    ASSERT_EQ(zero.Evaluate(p), alias.Evaluate(p));
    ASSERT_EQ(five.Evaluate(p), fiveAlias.Evaluate(p));
    differences += zero.Evaluate(p) != five.Evaluate(p);
  }
  // Without this count, a noise that ignored its seed would pass the equalities above.
  EXPECT_GT(differences, 150);
}

TEST(NoiseFastFloor, NegativeWholeNumbersMapOneLower) {
  struct Case {
    double x;
    int floor;
  };
  // The results match truncating and then subtracting one for negative input: -2.3 gives -2 - 1 =
  // -3, but -2.0 also gives -3 where a true floor gives -2.
  const Case cases[] = {{2.7, 2}, {2.0, 2}, {0.0, 0}, {-0.5, -1}, {-2.3, -3}, {-2.0, -3}};
  for (const Case& c : cases) EXPECT_EQ(Noise::FastFloor(c.x), c.floor) << c.x;
}

TEST(NoiseEvaluate, ZeroAtTheOriginAndBoundedEverywhere) {
  // At the origin the base corner has a zero offset and so adds nothing, while the other three lie
  // at squared distances of 0.75, 1 and 0.75, beyond the 0.6 cutoff. The seed therefore cannot
  // matter.
  for (int seed : {0, 1, 99}) EXPECT_EQ(Noise(seed).Evaluate(Vector3(0, 0, 0)), 0.0f) << seed;
  Noise noise(0);
  float lo = 0.0f, hi = 0.0f;
  for (const Vector3& p : SamplePoints(5000, 50.0f)) {
    float v = noise.Evaluate(p);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  // It is a real signal, not a constant.
  EXPECT_LT(lo, -0.5f);
  EXPECT_GT(hi, 0.5f);
}

TEST(NoiseEvaluate, MatchesThePublishedStepsIncludingTiesAndNegativeCells) {
  // An extent of 300 goes past the 256-cell period on both sides, so wrapped lattice indices are
  // compared too.
  std::vector<Vector3> points = SamplePoints(20000, 300.0f);
  // Offsets that tie (x0 = y0, y0 = z0, x0 = z0) and cells on whole-number borders.
  for (float a : {-7.25f, -1.5f, -0.5f, 0.0f, 0.25f, 3.0f, 11.75f})
    for (float b : {-2.0f, 0.5f, 4.125f}) {
      points.push_back({a, a, a});
      points.push_back({a, a, b});
      points.push_back({a, b, a});
      points.push_back({b, a, a});
    }
  for (int seed : {0, 77}) {
    Noise noise(seed);
    for (const Vector3& p : points)
      ASSERT_FLOAT_EQ(noise.Evaluate(p), ReferenceSimplex(noise.permutation(), p.x, p.y, p.z))
          << seed << ": " << p.x << "," << p.y << "," << p.z;
  }
}

// Exact samples of the shipped noise: terrain saved from a seed must come back identical, so the
// evaluation may be rewritten for speed but never change a single bit of its result.
TEST(NoiseEvaluate, KeepsItsExactValuesForFixedSeeds) {
  struct Case {
    int seed;
    double x, y, z;
    float value;
  };
  // Hexadecimal floats state the expected bits without decimal rounding. The value near 2^-51 is a
  // rounding residue, so even a reordered sum could change it. Seed 257 repeats the seed 0 result
  // because both mix in 0.
  const Case cases[] = {
      {0, 0.3, 1.7, -2.2, -0x1.693892p-2f},          {0, -7.25, -7.25, 4.125, -0x1.7698b6p-5f},
      {0, 123.456, -98.765, 0.001, 0x1.8dcb3ep-2f},  {0, 2.0, 2.0, -3.0, 0x1.23e0d4p-51f},
      {0, 1000.1, -1999.3, 500.3, -0x1.9ff5eep-1f},  {0, 0.1, 0.2, 0.3, 0x1.45936cp-1f},
      {0, -13.37, 42.0, -0.77, -0x1.2ff828p-2f},     {257, 0.1, 0.2, 0.3, 0x1.45936cp-1f},
      {77, 0.3, 1.7, -2.2, -0x1.4b28eep-4f},         {77, -7.25, -7.25, 4.125, -0x1.3d1154p-3f},
      {77, 123.456, -98.765, 0.001, 0x1.33038cp-3f}, {77, 2.0, 2.0, -3.0, 0x1.b9de7ap-4f},
      {77, 1000.1, -1999.3, 500.3, -0x1.3c8194p-2f}, {77, 0.1, 0.2, 0.3, -0x1.802beep-1f},
      {77, -13.37, 42.0, -0.77, 0x1.021c42p-7f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Noise(c.seed).Evaluate(c.x, c.y, c.z), c.value) << c.seed << ": " << c.x << "," << c.y << "," << c.z;
}

TEST(NoiseEvaluate, ContinuousAcrossCellBorders) {
  Noise noise(7);
  // Points on simplex borders (x + s whole) and lattice planes, approached from both sides.
  const Vector3 borders[] = {{0.5f, 0.5f, 0.5f}, {1.0f, 0.2f, 0.3f},  {3.0f, 0.0f, 0.0f},    {2.25f, 0.25f, 0.5f},
                             {0.3f, 1.7f, 2.0f}, {10.0f, 5.0f, 0.0f}, {-0.5f, -0.5f, -0.5f}, {-1.5f, 0.0f, 0.0f}};
  const Vector3 dirs[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.577f, 0.577f, 0.577f}};
  for (const Vector3& b : borders)
    for (const Vector3& d : dirs) {
      // As a double, eps carries the sums into the three-double overload. In float, a step of 1e-6
      // next to 10.0 would be about the size of one rounding unit.
      double eps = 1e-6;
      float before = noise.Evaluate(b.x - d.x * eps, b.y - d.y * eps, b.z - d.z * eps);
      float after = noise.Evaluate(b.x + d.x * eps, b.y + d.y * eps, b.z + d.z * eps);
      // The gradient is bounded (below ~10 per unit), so 2e-6 apart the values stay this close;
      // the floor rule for negative whole numbers leaves a step of at most a few thousandths.
      EXPECT_NEAR(before, after, 5e-3f) << b.x << "," << b.y << "," << b.z;
    }
  // Along a line through many cells, neighbouring samples never jump.
  float previous = noise.Evaluate(0.0, 0.0, 0.0);
  // Each step moves about 0.00107 units, so a slope of 10 changes the value by roughly 0.011,
  // under the 0.02 limit. The line runs to x = 20.
  for (int i = 1; i <= 20000; ++i) {
    double x = i * 1e-3;
    float v = noise.Evaluate(x, 0.37 * x, 0.11 * x);
    ASSERT_NEAR(v, previous, 0.02f) << x;
    previous = v;
  }
}

TEST(NoiseFilters, DefaultSettingsGiveZeroEverywhere) {
  auto settings = Settings();
  SimpleNoise simple(settings);
  RidgidNoise ridgid(settings);
  for (const Vector3& p : SamplePoints(50, 100.0f)) {
    EXPECT_EQ(simple.Evaluate(p), 0.0f);
    EXPECT_EQ(ridgid.Evaluate(p), 0.0f);
  }
}

TEST(NoiseFilters, NoStepsLeaveOnlyTheOffsetTerms) {
  struct Case {
    float minValue, strength, valueOffset, expected;
  };
  // With no steps the noise sum is 0, and the result is max(0, 0 - minValue) * strength +
  // valueOffset. The first case gives 0.5 * 0.8 + 0.1 = 0.5. In the second, -0.3 is clamped to 0
  // before the offset is added, so the result can still be negative.
  const Case cases[] = {{-0.5f, 0.8f, 0.1f, 0.5f}, {0.3f, 1.0f, -0.2f, -0.2f}, {0.0f, 1.0f, 0.25f, 0.25f}};
  for (const Case& c : cases) {
    auto s = Settings();
    s->stepsCount = 0;
    s->minValue = c.minValue;
    s->strength = c.strength;
    s->valueOffset = c.valueOffset;
    for (NoiseSettings::FilterType type : {NoiseSettings::FilterType::Simple, NoiseSettings::FilterType::Ridgid}) {
      s->filterType = type;
      auto filter = NoiseFilterFactory::CreateNoiseFilter(s);
      EXPECT_FLOAT_EQ(filter->Evaluate({3, 4, 5}), c.expected) << c.minValue << " type " << static_cast<int>(type);
    }
  }
}

TEST(NoiseFilters, OneSimpleStepIsTheRawNoiseMappedToZeroOne) {
  auto s = Settings();
  s->seed = 42;
  // Unit base scale and strength leave the sample point and the sum unchanged, so only the mapping
  // from -1..1 to 0..1 remains to be compared.
  s->baseScale = 1.0f;
  s->strength = 1.0f;
  SimpleNoise filter(s);
  Noise raw(42);
  for (const Vector3& p : SamplePoints(200, 30.0f))
    EXPECT_NEAR(filter.Evaluate(p), (raw.Evaluate(p) + 1.0f) / 2.0f, 1e-6f);
}

TEST(NoiseFilters, OneRidgeStepIsOneMinusTheMagnitudeToTheSharpness) {
  auto s = Settings();
  s->filterType = NoiseSettings::FilterType::Ridgid;
  s->baseScale = 0.5f;
  s->strength = 1.0f;
  s->ridgidSharpness = 2.0f;
  RidgidNoise filter(s);
  Noise raw(0);
  for (const Vector3& p : SamplePoints(200, 30.0f)) {
    // The base scale multiplies the point before sampling, so the raw noise needs the same factor.
    // A noise value of 0 gives the ridge top, 1, and 0.5 gives 0.5 * 0.5 = 0.25.
    float n = raw.Evaluate(p * 0.5f);
    EXPECT_NEAR(filter.Evaluate(p), (1.0f - std::fabs(n)) * (1.0f - std::fabs(n)), 1e-5f);
  }
}

TEST(NoiseFilters, LaterStepsVanishWithoutPersistenceOrRidgeWeight) {
  auto one = Settings();
  one->baseScale = 0.3f;
  one->scale = 2.0f;
  one->strength = 1.0f;
  one->ridgidSharpness = 1.5f;
  auto many = std::make_shared<NoiseSettings>(*one);
  many->stepsCount = 5;
  // Simple filter: persistence 0 silences every step after the first.
  one->persistence = many->persistence = 0.0f;
  SimpleNoise simpleOne(one), simpleMany(many);
  // Ridged filter: with weight multiplier 0 the first step's weight damps all finer ones, even at full persistence.
  auto ridgeOne = std::make_shared<NoiseSettings>(*one), ridgeMany = std::make_shared<NoiseSettings>(*many);
  ridgeOne->persistence = ridgeMany->persistence = 1.0f;
  RidgidNoise ridgidOne(ridgeOne), ridgidMany(ridgeMany);
  for (const Vector3& p : SamplePoints(100, 30.0f)) {
    EXPECT_FLOAT_EQ(simpleMany.Evaluate(p), simpleOne.Evaluate(p));
    EXPECT_FLOAT_EQ(ridgidMany.Evaluate(p), ridgidOne.Evaluate(p));
  }
  // And with feedback the extra steps do contribute.
  ridgeMany->weightMultiplier = 1.0f;
  // The new multiplier reaches ridgidMany although it was built earlier, because the filter shares
  // ridgeMany and reads it while evaluating.
  int changed = 0;
  for (const Vector3& p : SamplePoints(100, 30.0f)) changed += ridgidMany.Evaluate(p) != ridgidOne.Evaluate(p);
  EXPECT_GT(changed, 90);
}

TEST(NoiseFilters, SharedSettingsChangeEvaluationButNeverTheSeed) {
  auto s = Settings();
  s->seed = 3;
  s->baseScale = 1.0f;
  s->strength = 1.0f;
  SimpleNoise filter(s);
  Vector3 p(1.3f, 2.1f, -0.4f);
  float before = filter.Evaluate(p);
  s->strength = 0.5f;
  EXPECT_FLOAT_EQ(filter.Evaluate(p), before * 0.5f);
  // The permutation table is fixed when the filter is built, so a later seed has no effect, while
  // strength is read again on each evaluation.
  s->seed = 4;
  EXPECT_FLOAT_EQ(filter.Evaluate(p), before * 0.5f);
}

TEST(NoiseFilterFactoryTest, BuildsTheFilterTheTypeNamesWithItsOwnSource) {
  auto s = Settings();
  s->filterType = NoiseSettings::FilterType::Ridgid;
  // The temporary filter lives until the end of the full expression, so the pointer from get() is
  // still valid for the cast and comparison.
  EXPECT_NE(dynamic_cast<RidgidNoise*>(NoiseFilterFactory::CreateNoiseFilter(s).get()), nullptr);
  s->filterType = NoiseSettings::FilterType::Simple;
  EXPECT_NE(dynamic_cast<SimpleNoise*>(NoiseFilterFactory::CreateNoiseFilter(s).get()), nullptr);
  // A value outside the named types falls back to the simple filter, and null settings below still
  // give a usable filter that returns 0.
  s->filterType = static_cast<NoiseSettings::FilterType>(7);
  EXPECT_NE(dynamic_cast<SimpleNoise*>(NoiseFilterFactory::CreateNoiseFilter(s).get()), nullptr);
  EXPECT_EQ(NoiseFilterFactory::CreateNoiseFilter(nullptr)->Evaluate({1, 2, 3}), 0.0f);
}

TEST(NoiseFilterFactoryTest, FixedSeedsRepeatAndClockSeedsVary) {
  auto s = Settings();
  s->seed = 11;
  s->baseScale = 0.7f;
  s->strength = 1.0f;
  auto a = NoiseFilterFactory::CreateNoiseFilter(s), b = NoiseFilterFactory::CreateNoiseFilter(s);
  // Exact equality is meant here: two filters with the same fixed seed and settings run the same
  // arithmetic.
  for (const Vector3& p : SamplePoints(100, 20.0f)) ASSERT_EQ(a->Evaluate(p), b->Evaluate(p));

  // A clock seed collapses to one of 256 tables, so compare several filters, not two.
  s->randomSeed = true;
  std::vector<std::unique_ptr<INoiseFilter>> filters;
  for (int i = 0; i < 8; ++i) filters.push_back(NoiseFilterFactory::CreateNoiseFilter(s));
  Vector3 p(3.3f, 1.1f, 7.7f);
  bool allSame = true;
  // The first comparison is a filter with itself, so a single difference among the other seven is
  // enough to clear the flag.
  for (const auto& f : filters) allSame = allSame && f->Evaluate(p) == filters[0]->Evaluate(p);
  EXPECT_FALSE(allSame);
}
