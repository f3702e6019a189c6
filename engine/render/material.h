#pragma once
// Material: how a renderer paints its mesh. The shader is one of the built-in looks; colour and
// main texture multiply, named float and colour parameters feed blits and effects.
// A material shared by several renderers is changed for all of them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {

enum class ShaderKind {
  Lit,       // flat-shaded with the directional light, ambient and fog
  Unlit,     // colour x texture, fog still applies
  Additive,  // unlit, added to what is behind (particles, glows)
};

class Material {
 public:
  // A blit program run per pixel of the destination by Graphics::Blit: uv of the destination
  // pixel, the source texture, this material.
  using BlitProgram = std::function<Color(Vector2 uv, const TextureBase& source, const Material& material)>;

  explicit Material(ShaderKind shader = ShaderKind::Lit, Color color = Color::white());
  static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, Color color = Color::white()) {
    return std::make_shared<Material>(shader, color);
  }
  // A copy with the same parameters (what MeshDrawer::material() makes of a shared material).
  std::shared_ptr<Material> Clone() const;

  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::white();
  std::shared_ptr<TextureBase> mainTexture;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  std::string name;
  BlitProgram blit;  // empty: blits copy the source

  void SetFloat(const std::string& property, float value) { m_floats[property] = value; }
  float GetFloat(const std::string& property) const;  // 0 when unset
  void SetColor(const std::string& property, const Color& value);
  Color GetColor(const std::string& property) const;  // "_Color" is `color`; unset: black
  bool HasProperty(const std::string& property) const;
  bool transparent() const { return color.a < 0.999f || shader == ShaderKind::Additive; }

 private:
  std::map<std::string, float> m_floats;
  std::map<std::string, Color> m_colors;
};

// Graphics: texture-to-target drawing.
class Graphics {
 public:
  // Draws `source` over the whole of `dest` through `material`'s blit program (a plain copy
  // without one). Runs on the CPU so it gives the same result on every backend.
  static void Blit(const TextureBase& source, RenderTarget& dest, const Material* material = nullptr);
};

}  // namespace engine
