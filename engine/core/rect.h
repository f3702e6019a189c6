/*
 * Stores a corner and a size, and derives edges, centre and hit tests from them on demand, so
 * moving x or y moves the whole rectangle. Sizes are not checked or normalised.
 */
#pragma once
// Rect: an axis-aligned 2D rectangle given by its minimum corner and size.
#include "engine/core/vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
  // Takes edges and stores sizes: MinMaxRect(1, 2, 4, 6) has width 3 and height 4.
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  // The minimum edges are inside and the maximum edges outside, so adjoining rectangles do not
  // both claim a point on their shared edge. A zero or negative size contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // The comparisons are strict, so rectangles that only touch along an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Inherits the tolerance of Vector2's ==, applied separately to corner and size.
  bool operator==(const Rect& o) const {
    return Vector2{x, y} == Vector2{o.x, o.y} && Vector2{width, height} == Vector2{o.width, o.height};
  }
};

}  // namespace engine
