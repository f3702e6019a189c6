/*
 * Replaces either the alpha or the three colour channels and carries the rest over; the caller's
 * colour stays untouched, so the result must be used. Values are not clamped.
 */
#pragma once
// Colour helpers that return modified copies.
#include "engine/core/color.h"
#include "engine/core/vector3.h"

namespace Zestkit::Extensions {

struct ColorComponentExtensions {
  static engine::Color SetAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
  }
  static engine::Color SetRGB(const engine::Color& color, const engine::Vector3& rgb) {
    return {rgb.x, rgb.y, rgb.z, color.a};
  }
  static engine::Color SetRGB(const engine::Color& color, float r, float g, float b) { return {r, g, b, color.a}; }
};

}  // namespace Zestkit::Extensions
