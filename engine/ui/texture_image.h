#pragma once
// TextureImage: any texture, render textures included (a camera's view shown in the UI), stretched
// over the rect with a uv rectangle.
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class TextureImage : public Graphic {
 public:
  std::shared_ptr<TextureBase> texture;
  Rect uvRect{0, 0, 1, 1};

  const TextureBase* mainTexture() const override { return texture.get(); }
  void PopulateMesh(std::vector<UIVertex>& out) const override;
  float preferredWidth() const override { return texture ? static_cast<float>(texture->width()) : 0.0f; }
  float preferredHeight() const override { return texture ? static_cast<float>(texture->height()) : 0.0f; }
};

}  // namespace engine
