#pragma once
// Camera: draws the scene from its object's transform. Perspective or orthographic, a viewport
// rectangle in 0..1 of the target, and a depth that orders cameras (lower first). Screen points
// are pixels with the origin at the bottom-left; viewport points run 0..1 across the camera's
// rectangle; the z of a screen or viewport point is the distance in front of the camera.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4.h"
#include "engine/core/ray.h"
#include "engine/core/rect.h"
#include "engine/core/vector3.h"
#include "engine/render/texture.h"
#include "engine/runtime/component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Script {
 public:
  Camera();
  ~Camera() override;
  bool executeAlways() const override { return true; }

  // The first enabled camera tagged "MainCamera" in scene order, or nullptr.
  static Camera* main();
  // Enabled cameras, in drawing order (depth, then scene order).
  static std::vector<Camera*> allCameras();

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height, world units
  Rect rect{0, 0, 1, 1};          // viewport in 0..1 of the target
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  int cullingMask = -1;                         // layers drawn
  std::shared_ptr<RenderTarget> targetTexture;  // nullptr: the screen

  // Size of what the camera draws into, in pixels.
  int targetWidth() const;
  int targetHeight() const;
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the point; direction has unit length.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;
};

}  // namespace engine
