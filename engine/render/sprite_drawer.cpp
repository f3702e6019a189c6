/*
 * Turns a sprite into two world-space triangles and queues them on the camera pass as one
 * immediate batch. AppendGeometry dereferences the sprite unchecked, so drawsNow must have
 * returned true first. The batch holds a bare texture pointer, so the sprite's texture has to
 * outlive the pass.
 */
#include "engine/render/sprite_drawer.h"

#include "engine/render/renderer.h"
#include "engine/runtime/scene_object.h"

namespace engine {

SpriteDrawer::SpriteDrawer() { Renderer::EnsureHooks(); }

int SpriteDrawer::layerOfSource() const { return sceneObject()->layer(); }

void SpriteDrawer::AppendGeometry(const Camera&, CameraPass& pass, RenderStats&) {
  const Sprite& s = *sprite;
  float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f;
  float w = s.rect.width / ppu, h = s.rect.height / ppu;
  // The pivot lands on the local origin: 200 pixels at 100 per unit with pivot 0.5 span -1 to 1.
  float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
  Rect uv = s.uvRect();
  // Flipping swaps UVs, not corners, so the winding and pivot stay put.
  float u0 = flipX ? uv.xMax() : uv.xMin(), u1 = flipX ? uv.xMin() : uv.xMax();
  float v0 = flipY ? uv.yMax() : uv.yMin(), v1 = flipY ? uv.yMin() : uv.yMax();
  Matrix4 m = transform()->localToWorldMatrix();
  ImmediateVertex q[4] = {{m.MultiplyPoint3x4({x0, y0, 0}), {u0, v0}, color},
                          {m.MultiplyPoint3x4({x0 + w, y0, 0}), {u1, v0}, color},
                          {m.MultiplyPoint3x4({x0 + w, y0 + h, 0}), {u1, v1}, color},
                          {m.MultiplyPoint3x4({x0, y0 + h, 0}), {u0, v1}, color}};
  ImmediateBatch batch;
  batch.texture = s.texture.get();
  for (int i : {0, 1, 2, 0, 2, 3}) batch.vertices.push_back(q[i]);
  batch.order = sortingOrder;
  batch.depth = pass.view.MultiplyPoint3x4(transform()->position()).z;
  pass.immediate.push_back(std::move(batch));
}

}  // namespace engine
