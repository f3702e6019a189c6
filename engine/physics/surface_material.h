#pragma once
// SurfaceMaterial: surface friction and bounciness of a collider. When two colliders touch, each
// value is combined from both materials by the stronger of the two combine modes (maximum over
// multiply over minimum over average), as on the platform the game was designed for.
#include <string>

namespace engine {

enum class SurfaceMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct SurfaceMaterial {
  std::string name = "Default";
  float dynamicFriction = 0.6f;  // dimensionless, >= 0
  float staticFriction = 0.6f;   // dimensionless, >= 0
  float bounciness = 0.0f;       // 0 (no bounce) .. 1 (elastic)
  SurfaceMaterialCombine frictionCombine = SurfaceMaterialCombine::Average;
  SurfaceMaterialCombine bounceCombine = SurfaceMaterialCombine::Average;

  // Combines a and b by the stronger of the two modes.
  static float Combine(float a, SurfaceMaterialCombine modeA, float b, SurfaceMaterialCombine modeB);
};

}  // namespace engine
