// Layer maps on textures: previews, brush sampling and brush rotation.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/terrain/layer_map.h"

namespace Quorvel::Crestrun {

std::shared_ptr<engine::Texture> LayerMap::GetMapAsTexture() {
  // A layer whose own generation gives no map would otherwise ask for it again and again.
  if (!m_map && !m_generating) GenerateMap();
  const int size = m_mapSize > 0 ? m_mapSize : 1;
  auto texture = engine::Texture::Create(size, size);
  std::vector<engine::Color> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), engine::Color(0, 0, 0, 0));
  if (m_map) {
    // Texture column c of line r shows cell [c, r]: lines follow the map's columns.
    for (int line = 0; line < size; ++line)
      for (int column = 0; column < size; ++column)
        if (m_map->Contains(column, line)) {
          float v = (*m_map)(column, line);
          pixels[static_cast<size_t>(line) * static_cast<size_t>(size) + static_cast<size_t>(column)] =
              engine::Color(v, v, v, v);
        }
  }
  texture->SetPixels(pixels);
  texture->Apply();
  return texture;
}

std::shared_ptr<engine::Texture> LayerMap::GetMapAsTexture(int) { return engine::Texture::Create(2, 2); }

FloatGrid LayerMap::SampleBrush(const engine::Texture& brushTexture, int brushSize) {
  FloatGrid brush(brushSize, brushSize);
  const float w = static_cast<float>(brushTexture.width());
  for (int c = 0; c < brush.rows(); ++c)
    for (int r = 0; r < brush.cols(); ++r) {
      int x = static_cast<int>(std::floor(w / static_cast<float>(brushSize) * static_cast<float>(c)));
      int y = static_cast<int>(std::floor(w / static_cast<float>(brushSize) * static_cast<float>(r)));
      brush(c, r) = brushTexture.GetPixel(x, y).r;
    }
  return brush;
}

std::shared_ptr<engine::Texture> LayerMap::RotateBrush(const engine::Texture& brushTexture,
                                                     engine::Material& material, float angle) {
  const int w = brushTexture.width(), h = brushTexture.height();
  engine::RenderTarget* target = engine::RenderTarget::GetTemporary(w, h, 0);
  material.SetFloat("_Angle", angle);
  engine::Graphics::Blit(brushTexture, *target, &material);
  engine::RenderTarget* previous = engine::RenderTarget::active;
  engine::RenderTarget::active = target;
  auto rotated = engine::Texture::Create(w, h);
  rotated->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  rotated->Apply();
  engine::RenderTarget::active = previous;
  engine::RenderTarget::ReleaseTemporary(target);
  return rotated;
}

}  // namespace Quorvel::Crestrun
