#pragma once
// Noise: seedable 3D simplex noise (Perlin's simplex noise as Gustavson describes it), evaluated
// in double precision. Values lie in about −1 … 1, and the origin maps to 0.
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/vector3.h"

class Noise {
 public:
  static constexpr int RandomSize = 256;
  // Perlin's improved-noise reference permutation of 0 … 255.
  static const std::array<int, RandomSize> Source;
  // The midpoints of the cube's twelve edges.
  static const std::array<std::array<int, 3>, 12> Grad3;

  // Skew and unskew factors of the simplex grids; only F3 and G3 enter the 3D evaluation.
  static constexpr double Sqrt3 = 1.7320508075688772935;
  static constexpr double Sqrt5 = 2.2360679774997896964;
  static constexpr double F2 = 0.5 * (Sqrt3 - 1.0);
  static constexpr double G2 = (3.0 - Sqrt3) / 6.0;
  static constexpr double G22 = G2 * 2.0 - 1.0;
  static constexpr double F3 = 1.0 / 3.0;
  static constexpr double G3 = 1.0 / 6.0;
  static constexpr double F4 = (Sqrt5 - 1.0) / 4.0;
  static constexpr double G4 = (5.0 - Sqrt5) / 20.0;
  static constexpr double G42 = G4 * 2.0;
  static constexpr double G43 = G4 * 3.0;
  static constexpr double G44 = G4 * 4.0 - 1.0;

  // Seeded from the clock.
  Noise();
  explicit Noise(int seed);

  float Evaluate(const engine::Vector3& point) const { return Evaluate(point.x, point.y, point.z); }
  float Evaluate(double x, double y, double z) const;

  // The working permutation; entry i + 256 repeats entry i.
  const std::array<int, 2 * RandomSize>& permutation() const { return _random; }

  // Truncation toward zero for x ≥ 0, truncation minus one below 0 (so −2.0 gives −3).
  // Written without a branch: the sign of random sample points is unpredictable.
  static int FastFloor(double x) { return static_cast<int>(x) - static_cast<int>(x < 0.0); }
  // The seed's four bytes, least significant first.
  static std::array<uint8_t, 4> UnpackLittleUint32(int value);

 private:
  void Randomize(int seed);

  // Grad3 as doubles, one axis per table, so a corner's dot product is three loads.
  static constexpr double kGradX[12] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0};
  static constexpr double kGradY[12] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1};
  static constexpr double kGradZ[12] = {0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1};
  // Corner steps (i1, j1, k1, i2, j2, k2) by order = (x0 ≥ y0)·4 + (y0 ≥ z0)·2 + (x0 ≥ z0).
  // Orders 1 and 6 cannot happen (the comparisons would contradict each other); they hold a
  // valid simplex all the same so that no input can index outside the tables.
  static constexpr int kOrderStep[8][6] = {{0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}, {0, 1, 0, 0, 1, 1},
                                           {0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 1}, {1, 0, 0, 1, 0, 1},
                                           {1, 0, 0, 1, 1, 0}, {1, 0, 0, 1, 1, 0}};
  // The same steps as doubles, so the corner offsets need no int-to-double conversion.
  static constexpr std::array<std::array<double, 6>, 8> kOrderOffset = [] {
    std::array<std::array<double, 6>, 8> offset{};
    for (int order = 0; order < 8; ++order)
      for (int n = 0; n < 6; ++n) offset[order][n] = kOrderStep[order][n];
    return offset;
  }();
  static double Corner(double x, double y, double z, int g);

  std::array<int, 2 * RandomSize> _random{};
  // _random[i] mod 12, so the gradient pick is one load.
  std::array<uint8_t, 2 * RandomSize> _gradIndex{};
};

// tc⁴ · (g · offset) of one corner, and 0 once the corner is out of reach.
inline double Noise::Corner(double x, double y, double z, int g) {
  double t = 0.6 - x * x - y * y - z * z;
  if (t <= 0.0) return 0.0;
  t *= t;
  return t * t * (kGradX[g] * x + kGradY[g] * y + kGradZ[g] * z);
}

// Inline so that callers sampling many points (the noise filters, the layer painting) keep
// several samples in flight.
inline float Noise::Evaluate(double x, double y, double z) const {
  double s = (x + y + z) * F3;
  int i = FastFloor(x + s);
  int j = FastFloor(y + s);
  int k = FastFloor(z + s);

  double t = (i + j + k) * G3;
  double x0 = x - (i - t);
  double y0 = y - (j - t);
  double z0 = z - (k - t);

  // The simplex holding the point, from the order of its offsets: second corner (i1, j1, k1),
  // third corner (i2, j2, k2). Looked up from the three pairwise comparisons rather than a ladder
  // of ifs: the order is random from sample to sample, so the ladder mispredicts about every
  // other sample. Ties resolve as the usual ladder does.
  const int order = (x0 >= y0) << 2 | (y0 >= z0) << 1 | (x0 >= z0);
  const int* o = kOrderStep[order];
  const double* d = kOrderOffset[order].data();
  const int i1 = o[0], j1 = o[1], k1 = o[2], i2 = o[3], j2 = o[4], k2 = o[5];

  const int* p = _random.data();
  const uint8_t* g = _gradIndex.data();
  int ii = i & 255, jj = j & 255, kk = k & 255;
  int g0 = g[ii + p[jj + p[kk]]];
  int g1 = g[ii + i1 + p[jj + j1 + p[kk + k1]]];
  int g2 = g[ii + i2 + p[jj + j2 + p[kk + k2]]];
  int g3 = g[ii + 1 + p[jj + 1 + p[kk + 1]]];

  double x1 = x0 - d[0] + G3, y1 = y0 - d[1] + G3, z1 = z0 - d[2] + G3;
  double x2 = x0 - d[3] + F3, y2 = y0 - d[4] + F3, z2 = z0 - d[5] + F3;
  double x3 = x0 - 0.5, y3 = y0 - 0.5, z3 = z0 - 0.5;

#if defined(__SSE2__)
  // Two corners per register. Each lane does the scalar corner's operations in the same order,
  // so the result is the same to the bit (a cut-off corner gives a zero of either sign).
  const __m128d reach = _mm_set1_pd(0.6), zero = _mm_setzero_pd();
  auto corners = [&](__m128d cx, __m128d cy, __m128d cz, int ga, int gb) {
    __m128d t = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(reach, _mm_mul_pd(cx, cx)), _mm_mul_pd(cy, cy)), _mm_mul_pd(cz, cz));
    t = _mm_max_pd(t, zero);
    t = _mm_mul_pd(t, t);
    t = _mm_mul_pd(t, t);
    __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set_pd(kGradX[gb], kGradX[ga]), cx),
                                        _mm_mul_pd(_mm_set_pd(kGradY[gb], kGradY[ga]), cy)),
                             _mm_mul_pd(_mm_set_pd(kGradZ[gb], kGradZ[ga]), cz));
    return _mm_mul_pd(t, dot);
  };
  __m128d c01 = corners(_mm_set_pd(x1, x0), _mm_set_pd(y1, y0), _mm_set_pd(z1, z0), g0, g1);
  __m128d c23 = corners(_mm_set_pd(x3, x2), _mm_set_pd(y3, y2), _mm_set_pd(z3, z2), g2, g3);
  double sum = _mm_cvtsd_f64(c01) + _mm_cvtsd_f64(_mm_unpackhi_pd(c01, c01)) + _mm_cvtsd_f64(c23) +
               _mm_cvtsd_f64(_mm_unpackhi_pd(c23, c23));
#else
  double sum = Corner(x0, y0, z0, g0) + Corner(x1, y1, z1, g1) + Corner(x2, y2, z2, g2) + Corner(x3, y3, z3, g3);
#endif
  return static_cast<float>(sum) * 32.0f;
}
