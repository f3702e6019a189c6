/*
 * Applies visibility, materials and transparency to a whole object tree through its mesh drawers,
 * and compares on-screen sizes at two distances. RenderersOf gathers the drawers and gives an
 * empty list for a null object, so such a call changes nothing. Shared changes hand one material
 * copy to the whole tree through ShareWithAll, while the per-drawer changes write to each drawer's
 * own material().
 */
#include "game/components/utils.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"

using engine::Material;
using engine::MeshDrawer;

namespace {
std::vector<MeshDrawer*> RenderersOf(engine::SceneObject* go) {
  // Inactive parts included: a hidden part must match once it is shown.
  return go ? go->FindAllInChildren<MeshDrawer>(true) : std::vector<MeshDrawer*>{};
}

void ShareWithAll(engine::SceneObject* go, const std::shared_ptr<Material>& material) {
  for (MeshDrawer* r : RenderersOf(go)) r->SetSharedMaterial(material);
}
}  // namespace

void Utils::SetVisible(engine::SceneObject* _object, bool on) {
  for (MeshDrawer* r : RenderersOf(_object)) r->SetEnabled(on);
}

void Utils::SetMat(engine::SceneObject* _object, const std::shared_ptr<Material>& _mat) {
  if (!_mat) {
    engine::Log::Error("Utils::SetMat::no material");
    return;
  }
  // The copy keeps later edits of the tree's shared material away from the caller's _mat.
  ShareWithAll(_object, _mat->Clone());
}

void Utils::SetMatOffline(engine::SceneObject* _object, const std::shared_ptr<Material>& _mat) {
  if (!_mat) {
    engine::Log::Error("Utils::SetMatOffline::no material");
    return;
  }
  for (MeshDrawer* r : RenderersOf(_object)) r->material() = *_mat;
}

void Utils::SetMatLerp(engine::SceneObject* _object, const std::shared_ptr<Material>& _mat1,
                       const std::shared_ptr<Material>& _mat2, float r) {
  if (!_mat1 || !_mat2) {
    engine::Log::Error("Utils::SetMatLerp::missing material");
    return;
  }
  // At exactly 1 the tree takes all of _mat2, not just its colour. Other values are not clamped:
  // red 0.2 and 0.6 with r 1.5 give 0.8.
  if (r == 0.0f) return SetMat(_object, _mat1);
  if (r == 1.0f) return SetMat(_object, _mat2);
  std::shared_ptr<Material> blend = _mat1->Clone();
  // The material's named extra properties cannot be listed, so the blend covers the main colour,
  // the one value the renderer's shaders read.
  blend->color = engine::Color::LerpUnclamped(_mat1->color, _mat2->color, r);
  ShareWithAll(_object, blend);
}

void Utils::SetMatAlpha(engine::SceneObject* _object, float a) {
  for (MeshDrawer* r : RenderersOf(_object)) r->material().color.a = a;
}

float Utils::GetCamDistSizeMod(const engine::Camera& cam, float d1, float d2) {
  const engine::Vector3 f = cam.transform()->forward();
  const engine::Vector3 u = engine::Vector3::up();
  const float near = cam.WorldToViewportPoint(f * d1 + u).y - cam.WorldToViewportPoint(f * d1).y;
  const float far = cam.WorldToViewportPoint(f * d2 + u).y - cam.WorldToViewportPoint(f * d2).y;
  // This height is the divisor below; heights of 0.2 and 0.05 give 4.
  if (far == 0.0f) {
    engine::Log::Error("Utils::GetCamDistSizeMod::no height at the second distance");
    return 0.0f;
  }
  return near / far;
}
