/*
 * Stores a material's named parameters in maps, one for floats and one for colours, and runs blits
 * on the CPU. The name "_Color" bypasses the colour map and stands for the color field, so both
 * routes see one value. Blit hands the material to its own program, which can read those
 * parameters back.
 */
#include "engine/render/material.h"

#include <vector>

namespace engine {

Material::Material(ShaderKind s, Color c) : shader(s), color(c) {}

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

float Material::GetFloat(const std::string& property) const {
  auto it = m_floats.find(property);
  return it == m_floats.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& property, const Color& value) {
  if (property == "_Color") {
    color = value;
    return;
  }
  m_colors[property] = value;
}

Color Material::GetColor(const std::string& property) const {
  if (property == "_Color") return color;
  auto it = m_colors.find(property);
  return it == m_colors.end() ? Color::black() : it->second;
}

bool Material::HasProperty(const std::string& property) const {
  // "_MainTex" counts as present even while mainTexture is null.
  return property == "_Color" || property == "_MainTex" || m_floats.count(property) || m_colors.count(property);
}

void Graphics::Blit(const TextureBase& source, RenderTarget& dest, const Material* material) {
  int w = dest.width(), h = dest.height();
  std::vector<Rgba8> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  const bool program = material && material->blit;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres: with w = 4, x = 0 gives u = 0.125 and x = 3 gives 0.875.
      Vector2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                 (static_cast<float>(y) + 0.5f) / static_cast<float>(h)};
      Color c = program ? material->blit(uv, source, *material) : source.Sample(uv);
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c.ToRgba8();
    }
  dest.WritePixels(std::move(out));
}

}  // namespace engine
