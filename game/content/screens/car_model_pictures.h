#pragma once
// Pictures of the car models for the screens: a car template is built far below the world,
// filmed from a three-quarter front view into a render texture and read back once into two
// sprites (painted and silhouette) with a transparent background. Needs a graphics device;
// without one (tests, headless runs on the null backend) the callers fall back to pictures drawn
// in code.
#include <memory>

#include "engine/render/sprite.h"

namespace engine {
struct Template;
}

namespace content::screens {

// The car in its paint and as a dark silhouette, both from one frame.
struct CarModelPictures {
  std::shared_ptr<engine::Sprite> painted;
  std::shared_ptr<engine::Sprite> silhouette;
};

// Both pictures, or both nullptr without a graphics device or template, or when nothing drew.
CarModelPictures RenderCarModel(const engine::Template& car, int width = 512, int height = 256);

}  // namespace content::screens
