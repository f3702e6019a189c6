#include "game/terrain/noise.h"

#include <chrono>
#include <limits>
#include <random>

const std::array<int, Noise::RandomSize> Noise::Source = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

const std::array<std::array<int, 3>, 12> Noise::Grad3 = {{{1, 1, 0},
                                                          {-1, 1, 0},
                                                          {1, -1, 0},
                                                          {-1, -1, 0},
                                                          {1, 0, 1},
                                                          {-1, 0, 1},
                                                          {1, 0, -1},
                                                          {-1, 0, -1},
                                                          {0, 1, 1},
                                                          {0, -1, 1},
                                                          {0, 1, -1},
                                                          {0, -1, -1}}};

Noise::Noise() {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
  Randomize(draw(generator));
}

Noise::Noise(int seed) { Randomize(seed); }

std::array<uint8_t, 4> Noise::UnpackLittleUint32(int value) {
  auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
          static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 24) & 0xFF)};
}

void Noise::Randomize(int seed) {
  int mix = 0;
  if (seed != 0) {
    std::array<uint8_t, 4> bytes = UnpackLittleUint32(seed);
    mix = bytes[0] ^ bytes[1] ^ bytes[2] ^ bytes[3];
  }
  for (int i = 0; i < RandomSize; ++i) {
    _random[static_cast<size_t>(i)] = Source[static_cast<size_t>(i)] ^ mix;
    _random[static_cast<size_t>(i + RandomSize)] = _random[static_cast<size_t>(i)];
  }
  for (size_t i = 0; i < _random.size(); ++i) _gradIndex[i] = static_cast<uint8_t>(_random[i] % 12);
}

namespace {

inline double Corner(double x, double y, double z, int g) {
  double t = 0.6 - x * x - y * y - z * z;
  if (t <= 0.0) return 0.0;
  const std::array<int, 3>& grad = Noise::Grad3[static_cast<size_t>(g)];
  t *= t;
  return t * t * (grad[0] * x + grad[1] * y + grad[2] * z);
}

}  // namespace

float Noise::Evaluate(double x, double y, double z) const {
  double s = (x + y + z) * F3;
  int i = FastFloor(x + s);
  int j = FastFloor(y + s);
  int k = FastFloor(z + s);

  double t = (i + j + k) * G3;
  double x0 = x - (i - t);
  double y0 = y - (j - t);
  double z0 = z - (k - t);

  int i1, j1, k1, i2, j2, k2;
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
    } else {
      i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
    }
  } else {
    if (y0 < z0) {
      i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
    } else if (x0 < z0) {
      i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
    } else {
      i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    }
  }

  double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  double x2 = x0 - i2 + F3, y2 = y0 - j2 + F3, z2 = z0 - k2 + F3;
  double x3 = x0 - 0.5, y3 = y0 - 0.5, z3 = z0 - 0.5;

  const int* p = _random.data();
  const uint8_t* g = _gradIndex.data();
  int ii = i & 255, jj = j & 255, kk = k & 255;
  int g0 = g[ii + p[jj + p[kk]]];
  int g1 = g[ii + i1 + p[jj + j1 + p[kk + k1]]];
  int g2 = g[ii + i2 + p[jj + j2 + p[kk + k2]]];
  int g3 = g[ii + 1 + p[jj + 1 + p[kk + 1]]];

  double sum = Corner(x0, y0, z0, g0) + Corner(x1, y1, z1, g1) + Corner(x2, y2, z2, g2) + Corner(x3, y3, z3, g3);
  return static_cast<float>(sum) * 32.0f;
}
