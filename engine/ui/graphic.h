#pragma once
// Graphic: a UI element that draws. It builds its triangles in its rect's local space (relative
// to the pivot); the UI pass transforms them to screen pixels, multiplies the canvas groups'
// alpha in and submits them. A graphic with raycastTarget is what the pointer hits.
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/render/renderer.h"
#include "engine/runtime/component.h"

namespace engine {

class Canvas;
class RectTransform;
class TextureBase;

// Triangles of one texture (nullptr: plain colour), in the graphic's local space.
using UIDraw = std::pair<const TextureBase*, std::vector<UIVertex>>;

class Graphic : public Script {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  bool executeAlways() const override { return true; }

  RectTransform* rectTransform() const;
  // The root canvas this graphic draws under (nullptr outside any canvas).
  Canvas* canvas() const;

  // Multiplied with color; selectables' colour transitions drive it.
  const Color& tint() const { return m_tint; }
  void SetTint(const Color& c) { m_tint = c; }

  virtual const TextureBase* mainTexture() const { return nullptr; }
  // Appends triangles (three vertices each) in local space.
  virtual void PopulateMesh(std::vector<UIVertex>& out) const;
  // The draws of this graphic; one per texture. Default: mainTexture with PopulateMesh.
  virtual void BuildDraws(std::vector<UIDraw>& out) const;
  // Whether a screen point hits this graphic (inside its rect by default).
  virtual bool Raycast(Vector2 screenPoint) const;

  // Sizes a layout group uses when it controls this element's size (canvas units).
  virtual float preferredWidth() const { return 0.0f; }
  virtual float preferredHeight() const { return 0.0f; }

  Color vertexColor() const { return color * m_tint; }

 private:
  Color m_tint = Color::white();
};

namespace uimesh {
// Two triangles covering r with the uv rectangle mapped onto it.
void AddQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c);
void AddTriangle(std::vector<UIVertex>& out, const UIVertex& a, const UIVertex& b, const UIVertex& c);
// Whether p lies inside any triangle of the mesh (edges included).
bool Contains(const std::vector<UIVertex>& mesh, Vector2 p);
// Total area of the triangles.
float Area(const std::vector<UIVertex>& mesh);
}  // namespace uimesh

}  // namespace engine
