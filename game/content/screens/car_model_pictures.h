#pragma once
// Pictures of the car models for the screens: a car template is built far below the world,
// filmed from a three-quarter front view into a render texture and read back as a sprite with a
// transparent background. Needs a graphics device; without one (tests, headless runs on the null
// backend) the callers fall back to pictures drawn in code.
#include <memory>

#include "engine/render/sprite.h"

namespace engine {
struct Template;
}

namespace content::screens {

// The car in its paint, or as a dark silhouette; nullptr without a graphics device or template.
std::shared_ptr<engine::Sprite> RenderCarModel(const engine::Template& car, bool silhouette, int width = 512,
                                               int height = 256);

}  // namespace content::screens
