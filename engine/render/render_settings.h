#pragma once
// RenderSettings: the scene-wide look: hemisphere ambient light (from the sky above, from the
// ground below), distance fog, the sky gradient with its sun, the sun's shadows and the light used
// when the scene has no Light. Reset to these defaults by Runtime::Reset.
#include "engine/core/color.h"
#include "engine/core/vector3.h"

namespace engine {

struct RenderSettings {
  Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};        // what faces turned to the sky receive
  Color ambientGroundLight{0.30f, 0.28f, 0.24f, 1.0f};  // what faces turned to the ground receive
  bool fog = true;
  Color fogColor{0.78f, 0.86f, 0.93f, 1.0f};
  float fogStartDistance = 60.0f;  // world units from the camera
  float fogEndDistance = 400.0f;
  Color skyTopColor{0.33f, 0.58f, 0.90f, 1.0f};
  Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1.0f};
  Color skyBottomColor{0.60f, 0.66f, 0.70f, 1.0f};
  // Used without a Light component: travel direction of the sunlight and its colour.
  Vector3 defaultLightDirection{0.35f, -0.8f, 0.45f};
  Color defaultLightColor{1.0f, 0.96f, 0.88f, 1.0f};
  // The sun's shadows: cast by opaque meshes and the terrain within `shadowDistance` world units
  // in front of each camera (the quality setting may turn them off).
  bool shadows = true;
  float shadowDistance = 70.0f;

  static RenderSettings& current();
};

void ResetRenderSettings();

}  // namespace engine
