#pragma once
// RenderSettings: the scene-wide look: ambient light, distance fog, the sky gradient and the
// light used when the scene has no Light. Reset to these defaults by Runtime::Reset.
#include "engine/core/color.h"
#include "engine/core/vector3.h"

namespace engine {

struct RenderSettings {
  Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
  bool fog = true;
  Color fogColor{0.78f, 0.86f, 0.93f, 1.0f};
  float fogStartDistance = 60.0f;   // world units from the camera
  float fogEndDistance = 400.0f;
  Color skyTopColor{0.33f, 0.58f, 0.90f, 1.0f};
  Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1.0f};
  Color skyBottomColor{0.60f, 0.66f, 0.70f, 1.0f};
  // Used without a Light component: travel direction of the sunlight and its colour.
  Vector3 defaultLightDirection{0.35f, -0.8f, 0.45f};
  Color defaultLightColor{1.0f, 0.96f, 0.88f, 1.0f};

  static RenderSettings& current();
};

void ResetRenderSettings();

}  // namespace engine
