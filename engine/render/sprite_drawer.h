#pragma once
// SpriteDrawer: draws a sprite as a quad in its object's x-y plane, sized by the sprite's
// pixels per unit, tinted by `color`.
#include <memory>

#include "engine/core/color.h"
#include "engine/render/immediate.h"
#include "engine/render/sprite.h"
#include "engine/runtime/component.h"

namespace engine {

class SpriteDrawer : public Script, public ImmediateSource {
 public:
  SpriteDrawer();
  bool executeAlways() const override { return true; }

  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  void AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats& stats) override;
  bool drawsNow() const override { return !isDestroying() && isRunning() && sprite && sprite->texture; }
  int layerOfSource() const override;
};

}  // namespace engine
