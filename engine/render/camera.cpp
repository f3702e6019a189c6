/*
 * Finds the live cameras and converts points between screen, viewport and world space. Cameras
 * register themselves on construction and leave on destruction; main and allCameras filter that
 * registry and put the result in scene order. Screen and viewport points convert through
 * pixelRect, viewport and world points through the half extents of the view. The z of a point
 * carries its distance through each step, which is what makes the conversions reversible.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/input/screen.h"
#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;

// Cameras of `pool` ordered as the scene lists their objects.
std::vector<Camera*> InSceneOrder(const std::vector<Camera*>& pool) {
  // Zero or one camera is already in order, which saves walking the scene.
  if (pool.size() <= 1) return pool;
  std::vector<Camera*> out;
  Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
    for (Camera* c : go->GetAll<Camera>())
      if (std::find(pool.begin(), pool.end(), c) != pool.end()) out.push_back(c);
    // Asks for further objects only while some camera of the pool is still unplaced.
    return out.size() < pool.size();
  });
  return out;
}
}  // namespace

Camera::Camera() {
  RenderRegistry<Camera>::Add(this);
  Renderer::EnsureHooks();
}
Camera::~Camera() { RenderRegistry<Camera>::Remove(this); }

Camera* Camera::main() {
  std::vector<Camera*> tagged;
  for (Camera* c : RenderRegistry<Camera>::all())
    if (!c->isDestroying() && c->isRunning() && c->HasTag("MainCamera")) tagged.push_back(c);
  if (tagged.empty()) return nullptr;
  return InSceneOrder(tagged).front();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> live;
  for (Camera* c : RenderRegistry<Camera>::all())
    if (!c->isDestroying() && c->isRunning()) live.push_back(c);
  live = InSceneOrder(live);
  // The sort must be stable so that cameras of equal depth keep the scene order set just above.
  std::stable_sort(live.begin(), live.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return live;
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
  float tw = static_cast<float>(targetWidth()), th = static_cast<float>(targetHeight());
  // Edges are clamped, not the size, so a rectangle hanging off the target is cut. With x -0.25
  // and width 0.5 the edges are 0 and 0.25, or pixels 0 to 200 on a target 800 wide. A negative
  // width collapses to zero through the max below.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return Rect::MinMaxRect(x0 * tw, y0 * th, std::max(x0, x1) * tw, std::max(y0, y1) * th);
}
// At least one pixel, so aspect never divides by zero even for an empty rectangle.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4 Camera::worldToCameraMatrix() const { return Matrix4::View(transform()->position(), transform()->rotation()); }

Matrix4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return Matrix4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  float hx, hy, cx, cy;
  if (orthographic) {
    hy = orthographicSize;
    hx = hy * aspect();
    cx = v.x;
    cy = v.y;
  } else {
    // Half the view height at distance 1; dividing x and y by z below brings the point to that
    // same distance.
    float t = std::tan(fieldOfView * 0.5f * kDegToRad);
    // A point in the camera's own plane has no perspective projection, so the centre is returned
    // instead of dividing by almost zero.
    if (std::fabs(v.z) < 1e-7f) return {0.5f, 0.5f, v.z};
    hy = t;
    hx = t * aspect();
    cx = v.x / v.z;
    cy = v.y / v.z;
  }
  // Maps -1..1 across the view to 0..1. Orthographic with size 5 and v.y 2.5 gives 0.5 * 0.5 + 0.5
  // = 0.75.
  return {cx / hx * 0.5f + 0.5f, cy / hy * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  // In perspective the half height grows with the distance vp.z, so at z 0 each viewport point
  // lands on the camera's position. In orthographic views it stays constant.
  float hy = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDegToRad) * vp.z;
  float hx = hy * aspect();
  Vector3 local{(vp.x * 2.0f - 1.0f) * hx, (vp.y * 2.0f - 1.0f) * hy, vp.z};
  return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  // The floor of 1 avoids dividing by zero when the rectangle is empty.
  return {(s.x - r.x) / std::max(1.0f, r.width), (s.y - r.y) / std::max(1.0f, r.height), s.z};
}
Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
  Rect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}
Vector3 Camera::WorldToScreenPoint(const Vector3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
  Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
  // Orthographic rays are parallel. Perspective rays fan out from the camera's position, so there
  // the near plane must not be 0, or the direction below would be zero.
  if (orthographic) return Ray{nearPoint, transform()->forward()};
  return Ray{nearPoint, nearPoint - transform()->position()};
}
Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
