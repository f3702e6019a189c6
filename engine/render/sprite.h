#pragma once
// Sprite: a rectangle of a texture with a pivot, as used by SpriteDrawer and UI images.
#include <memory>
#include <string>

#include "engine/core/rect.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                     // pixels of the texture
  Vector2 pivot{0.5f, 0.5f};     // 0..1 of the rect
  float pixelsPerUnit = 100.0f;  // pixels per world unit for sprite renderers
  std::string name;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Rect r, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(tex);
    s->rect = r;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
  }
  // UV rectangle of the sprite inside its texture (0..1).
  Rect uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
  }
};

}  // namespace engine
