/*
 * Prepares the two lookup tables that Evaluate reads: a seed-dependent permutation and the
 * gradient index derived from it. Both constructors end in Randomize, which fills the tables
 * completely, and nothing here changes them afterwards.
 */
#include "game/terrain/noise.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

// The order of the entries decides the pattern, so changing one alters the noise of existing
// seeds.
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

// Evaluate reads the kGradX, kGradY and kGradZ copies of these rows, so the order and values here
// must match them.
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
  std::mt19937 generator(
      static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
  Randomize(draw(generator));
}

Noise::Noise(int seed) { Randomize(seed); }

std::array<uint8_t, 4> Noise::UnpackLittleUint32(int value) {
  // Going through unsigned keeps the shifts well defined for negative seeds; −1 gives four bytes
  // of 255.
  auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
          static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 24) & 0xFF)};
}

void Noise::Randomize(int seed) {
  int mix = 0;
  if (seed != 0) {
    std::array<uint8_t, 4> bytes = UnpackLittleUint32(seed);
    // Folds the seed into one byte, so seeds with the same XOR share a pattern: 258 has bytes 2,
    // 1, 0, 0 and gives 3, just as seed 3 does.
    mix = bytes[0] ^ bytes[1] ^ bytes[2] ^ bytes[3];
  }
  for (int i = 0; i < RandomSize; ++i) {
    // XOR with one fixed byte maps 0 … 255 onto itself, so the table stays a permutation. With mix
    // 3 the first entry, 151, becomes 148.
    _random[static_cast<size_t>(i)] = Source[static_cast<size_t>(i)] ^ mix;
    // The second copy spares Evaluate a wrap: its largest index is 255 + 1 + 255 = 511, the last
    // entry.
    _random[static_cast<size_t>(i + RandomSize)] = _random[static_cast<size_t>(i)];
  }
  // Must follow the loop above, since it reads the finished permutation; an entry of 148 picks
  // gradient 4.
  for (size_t i = 0; i < _random.size(); ++i) _gradIndex[i] = static_cast<uint8_t>(_random[i] % 12);
}
