// Layer maps on textures: previews, brush sampling and brush rotation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/terrain/layer_map.h"

namespace Quorvel::Crestrun {

namespace {

// The byte a colour channel of value v gets (nearest, halves away from zero, as the texture's own
// conversion rounds); a NaN cell shows as 0.
uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(std::lround((v > 1.0f ? 1.0f : v) * 255.0f));
}

}  // namespace

std::shared_ptr<engine::Texture> LayerMap::GetMapAsTexture() {
  // A layer whose own generation gives no map would otherwise ask for it again and again.
  if (!m_map && !m_generating) GenerateMap();
  return BuildPreview();
}

const std::shared_ptr<engine::Texture>& LayerMap::texture() const {
  if (m_previewStale) {
    m_texture = BuildPreview();
    m_previewStale = false;
  }
  return m_texture;
}

std::shared_ptr<engine::Texture> LayerMap::BuildPreview() const {
  const int size = m_mapSize > 0 ? m_mapSize : 1;
  auto texture = engine::Texture::Create(size, size);
  std::vector<engine::Rgba8> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), engine::Rgba8{0, 0, 0, 0});
  if (m_map) {
    // Texture column c of line r shows cell [c, r]: lines follow the map's columns. The map is
    // read row by row in tiles, so that the transposed writes stay within a few cache lines.
    constexpr int kTile = 32;
    const int rows = std::min(size, m_map->rows()), cols = std::min(size, m_map->cols());
    for (int r0 = 0; r0 < rows; r0 += kTile)
      for (int c0 = 0; c0 < cols; c0 += kTile)
        for (int r = r0; r < std::min(rows, r0 + kTile); ++r) {
          const float* cells = m_map->data() + static_cast<size_t>(r) * static_cast<size_t>(m_map->cols());
          for (int c = c0; c < std::min(cols, c0 + kTile); ++c) {
            const uint8_t v = ToByte(cells[c]);
            pixels[static_cast<size_t>(c) * static_cast<size_t>(size) + static_cast<size_t>(r)] = {v, v, v, v};
          }
        }
  }
  texture->SetPixels32(std::move(pixels));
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

std::shared_ptr<engine::Texture> LayerMap::RotateBrush(const engine::Texture& brushTexture, engine::Material& material,
                                                       float angle) {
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
