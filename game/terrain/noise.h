#pragma once
// Noise: seedable 3D simplex noise (Perlin's simplex noise as Gustavson describes it), evaluated
// in double precision. Values lie in about −1 … 1, and the origin maps to 0.
#include <array>
#include <cstdint>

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
  static int FastFloor(double x) { return x >= 0.0 ? static_cast<int>(x) : static_cast<int>(x) - 1; }
  // The seed's four bytes, least significant first.
  static std::array<uint8_t, 4> UnpackLittleUint32(int value);

 private:
  void Randomize(int seed);

  std::array<int, 2 * RandomSize> _random{};
  // _random[i] mod 12, so the gradient pick is one load.
  std::array<uint8_t, 2 * RandomSize> _gradIndex{};
};
