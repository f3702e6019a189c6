#pragma once
// SpriteFactory: the UI's textures, drawn in code (so no image files ship): rounded rectangles,
// circles, rings, gradients and a few simple icons. Shapes are white with anti-aliased alpha
// so an Image's colour tints them. Results are cached by their parameters; their pixels are
// drawn when first uploaded or read (a headless run lays screens out without drawing them).
#include <memory>

#include "engine/core/color.h"
#include "engine/render/sprite.h"

namespace engine {

enum class Icon {
  Check,
  Cross,
  ArrowLeft,
  ArrowRight,
  Play,
  Pause,
  Star,
  Coin,
  Speaker,
  SpeakerOff,
  Vibrate,
  Gear,
  SteeringWheel,
  Retry
};

class SpriteFactory {
 public:
  // A white w x h rounded rectangle with corner radius r (pixels); use it as a Sliced image
  // with a border of r on every side.
  static std::shared_ptr<Sprite> RoundedRect(int width, int height, int radius);
  static std::shared_ptr<Sprite> Circle(int diameter);
  // A ring of the given thickness (pixels), for progress and radial fills.
  static std::shared_ptr<Sprite> Ring(int diameter, int thickness);
  // Vertical gradient from bottom to top colour.
  static std::shared_ptr<Sprite> VerticalGradient(int width, int height, const Color& bottom, const Color& top);
  static std::shared_ptr<Sprite> MakeIcon(Icon icon, int size);
  static std::shared_ptr<Sprite> White();
  static void ClearCache();
};

}  // namespace engine
