#pragma once
// DebugDraw: lines and wire spheres for the authoring view (and, when switched on, the game
// view). A shape with duration 0 lasts one rendered frame; longer ones last that many seconds
// of game time.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector3.h"

namespace engine {

class DebugDraw {
 public:
  struct Line {
    Vector3 from, to;
    Color color;
    float expires;  // game time; negative: the next rendered frame
  };

  static void DrawLine(const Vector3& from, const Vector3& to, const Color& color = Color::white(), float duration = 0);
  static void DrawRay(const Vector3& origin, const Vector3& direction, const Color& color = Color::white(),
                      float duration = 0);
  // Three great circles of `segments` lines each.
  static void DrawWireSphere(const Vector3& centre, float radius, const Color& color = Color::white(),
                             float duration = 0, int segments = 16);
  static void DrawWireCube(const Vector3& centre, const Vector3& size, const Color& color = Color::white(),
                           float duration = 0);

  // Shown in authoring mode always; in play mode only when `showInGame` is set.
  static inline bool showInGame = false;
  static bool visible();
  static const std::vector<Line>& lines();
  static void Clear();
};

}  // namespace engine
