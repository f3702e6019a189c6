#pragma once
// Renderer and material helpers of Utils over an object tree: visibility, material swaps (shared
// or per renderer), a material blended between two, fading, and the camera size ratio.
#include <memory>

#include "engine/runtime/game_object.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

struct UtilsRender {
  // Enables or disables every mesh renderer of the object and its descendants.
  static void SetVisible(engine::GameObject* _object, bool on);
  // One new copy of _mat becomes the shared material of every mesh renderer of the tree.
  static void SetMat(engine::GameObject* _object, const std::shared_ptr<engine::Material>& _mat);
  // Every renderer's own material instance takes _mat's values.
  static void SetMatOffline(engine::GameObject* _object, const std::shared_ptr<engine::Material>& _mat);
  // r exactly 0 or 1: SetMat with that end; otherwise one new copy of _mat1 with its main colour
  // blended towards _mat2's by r.
  static void SetMatLerp(engine::GameObject* _object, const std::shared_ptr<engine::Material>& _mat1,
                         const std::shared_ptr<engine::Material>& _mat2, float r);
  // The alpha of every renderer's own material instance; red, green and blue kept.
  static void SetMatAlpha(engine::GameObject* _object, float a);
  // The ratio of the on-screen heights of one world unit at distances d1 and d2 along the
  // camera's forward direction.
  static float GetCamDistSizeMod(const engine::Camera& cam, float d1, float d2);
};
