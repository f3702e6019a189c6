#pragma once
// Physics2D: the 2D contact world. It steps once per fixed step, after the 3D world: bodies move,
// then every overlapping pair of enabled 2D colliders is found and its Enter, Stay (triggers) and
// Exit callbacks delivered, each pair once per step.
#include <vector>

#include "engine/core/vector2.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  // Advances the 2D world by dt seconds now; the runtime does this every fixed step.
  static void Simulate(float dt);
  // Whether the two colliders' shapes overlap now.
  static bool Overlaps(const Collider2D& a, const Collider2D& b);
  // Enabled colliders whose shapes contain the point.
  static std::vector<Collider2D*> OverlapPointAll(const Vector2& point);
  // Pairs in contact after the last step, for diagnostics.
  static int contactCount();
};

}  // namespace engine
