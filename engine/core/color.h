/*
 * Stores colours as floats and does its arithmetic channel by channel, with alpha going through
 * the same formulas as red, green and blue. The constructors and arithmetic operators do not
 * clamp, so intermediate results may leave 0..1. Lerp is LerpUnclamped with its t limited first.
 */
#pragma once
// Color: linear RGBA in 0..1 floats; Rgba8 is the 8-bit form used by textures.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  // The colour channels are 0 as well, so halfway from here to white is (0.5, 0.5, 0.5, 0.5), not
  // a half-transparent white.
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  static Color Lerp(const Color& a, const Color& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return LerpUnclamped(a, b, t);
  }
  // A t outside 0..1 extrapolates: from 0.2 to 0.6, t = 2 gives 1.0.
  static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // From 8-bit components.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    // The float divisor keeps this from being an integer division; 128 gives about 0.502. Inputs
    // are not clamped, so 510 gives 2.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Parses "#rrggbb" or "#rrggbbaa"; nullopt on anything else.
  static std::optional<Color> FromHex(std::string_view hex);
  // "#RRGGBB" (alpha appended when below 1).
  std::string ToHex() const;
  Rgba8 ToRgba8() const;

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled too: white() * 0.5f is (0.5, 0.5, 0.5, 0.5).
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  bool operator==(const Color& o) const;
  bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace engine
