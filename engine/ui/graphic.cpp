/*
 * Turns a UI element's rect into textured triangles and answers whether a screen point hits it.
 * BuildDraws pairs mainTexture with what PopulateMesh appends, so a subclass can replace either
 * half alone. The uimesh helpers work on flat vertex lists in which every three vertices form one
 * triangle.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return sceneObject()->rectTransform(); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on past a match, so the outermost enabled canvas wins over nested ones.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->sceneObject()->Get<Canvas>(); c && c->enabled()) found = c;
  return found;
}

void Graphic::PopulateMesh(std::vector<UIVertex>& out) const {
  if (const RectTransform* rt = rectTransform()) uimesh::AddQuad(out, rt->rect(), {0, 0, 1, 1}, vertexColor());
}

void Graphic::BuildDraws(std::vector<UIDraw>& out) const {
  UIDraw d{mainTexture(), {}};
  PopulateMesh(d.second);
  // A graphic with no triangles adds no draw.
  if (!d.second.empty()) out.push_back(std::move(d));
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  return rt && UI::RectangleContainsScreenPoint(*rt, screenPoint);
}

namespace uimesh {

void AddQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) {
  const UIVertex bl{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, c};
  const UIVertex tl{{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c};
  const UIVertex tr{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c};
  const UIVertex br{{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c};
  // Both triangles share the bl-tr diagonal and wind the same way.
  out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

void AddTriangle(std::vector<UIVertex>& out, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  out.insert(out.end(), {a, b, c});
}

namespace {
// Twice the signed area of a, b, p; zero when p is on the line through a and b.
float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

bool Contains(const std::vector<UIVertex>& mesh, Vector2 p) {
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    // A flat triangle gives three zeros for a point anywhere on its line, which would count as a
    // hit.
    if (std::fabs(Cross(mesh[i].position, mesh[i + 1].position, mesh[i + 2].position)) < 1e-9f) continue;
    const float d1 = Cross(mesh[i].position, mesh[i + 1].position, p);
    const float d2 = Cross(mesh[i + 1].position, mesh[i + 2].position, p);
    const float d3 = Cross(mesh[i + 2].position, mesh[i].position, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Only mixed signs put p outside, so either winding works and edges count as inside.
    if (!(neg && pos)) return true;
  }
  return false;
}

float Area(const std::vector<UIVertex>& mesh) {
  float a = 0;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3)
    a += std::fabs(Cross(mesh[i].position, mesh[i + 1].position, mesh[i + 2].position)) * 0.5f;
  return a;
}

}  // namespace uimesh

}  // namespace engine
