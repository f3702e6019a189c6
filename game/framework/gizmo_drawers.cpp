/*
 * Outlines colliders and orthographic camera views, and marks transforms, with debug lines. Each
 * OnDrawGizmos searches its object's tree, works out world-space points from the current
 * transforms and draws them in the component's Color. Nothing is kept between calls, so moved or
 * resized objects show correctly at the next draw. The two 2D collider drawers share Centre2D for
 * the offset.
 */
#include "game/framework/gizmo_drawers.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/runtime/scene_object.h"

#include <algorithm>
#include <cmath>

namespace Zestkit::Editing::Components {

using engine::DebugDraw;
using engine::Vector3;

void DrawBoxColliders::OnDrawGizmos() {
  for (engine::BoxShape* box : sceneObject()->FindAllInChildren<engine::BoxShape>(true)) {
    engine::Transform* t = box->transform();
    const engine::Quaternion rotation = t->rotation();
    const Vector3 scale = t->worldScale();
    // The offset is scaled before it is rotated, since scale acts along the box's own axes. With
    // center (1, 0, 0), scale (2, 1, 1) and a quarter turn about z, the offset becomes (2, 0, 0)
    // and then (0, 2, 0).
    const Vector3 centre = t->position() + rotation * Vector3::Scale(box->center(), scale);
    const Vector3 half = Vector3::Scale(box->size(), scale) * 0.5f;
    // The arguments are signs that pick a corner: with half (1, 2, 3), corner(-1, 1, 1) lies at
    // (-1, 2, 3) from the centre before rotation.
    auto corner = [&](float sx, float sy, float sz) {
      return centre + rotation * Vector3(sx * half.x, sy * half.y, sz * half.z);
    };
    // The -z face, the +z face, then the four edges between them.
    for (float z : {-1.0f, 1.0f}) {
      DebugDraw::DrawLine(corner(-1, -1, z), corner(1, -1, z), Color);
      DebugDraw::DrawLine(corner(1, -1, z), corner(1, 1, z), Color);
      DebugDraw::DrawLine(corner(1, 1, z), corner(-1, 1, z), Color);
      DebugDraw::DrawLine(corner(-1, 1, z), corner(-1, -1, z), Color);
    }
    // The four sign pairs of x and y give one edge each along z, which brings the box to twelve
    // lines.
    for (float x : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f}) DebugDraw::DrawLine(corner(x, y, -1), corner(x, y, 1), Color);
  }
}

namespace {
// Where a 2D collider's offset puts its centre, in world space.
Vector3 Centre2D(const engine::Collider2D& c) {
  const engine::Transform* t = c.transform();
  const engine::Vector2 o = c.offset();
  return t->TransformPoint({o.x, o.y, 0.0f});
}
}  // namespace

void DrawBoxColliders2D::OnDrawGizmos() {
  for (engine::BoxShape2D* box : sceneObject()->FindAllInChildren<engine::BoxShape2D>(true)) {
    engine::Transform* t = box->transform();
    const engine::Quaternion rotation = t->rotation();
    const Vector3 scale = t->worldScale();
    const Vector3 centre = Centre2D(*box);
    // Half extents, because corner steps to both sides of the centre: size 4 with scale 0.5 gives
    // 1 each way.
    const float hx = box->size().x * scale.x * 0.5f, hy = box->size().y * scale.y * 0.5f;
    auto corner = [&](float sx, float sy) { return centre + rotation * Vector3(sx * hx, sy * hy, 0.0f); };
    DebugDraw::DrawLine(corner(-1, -1), corner(1, -1), Color);
    DebugDraw::DrawLine(corner(1, -1), corner(1, 1), Color);
    DebugDraw::DrawLine(corner(1, 1), corner(-1, 1), Color);
    DebugDraw::DrawLine(corner(-1, 1), corner(-1, -1), Color);
  }
}

void DrawCircleColliders::OnDrawGizmos() {
  for (engine::CircleShape2D* circle : sceneObject()->FindAllInChildren<engine::CircleShape2D>(true)) {
    const Vector3 scale = circle->transform()->worldScale();
    // A circle has a single radius, so the larger axis scale is used, and the absolute values keep
    // mirrored objects from giving a negative one. Radius 0.5 with scale (2, -3) gives 1.5.
    const float r = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Vector3 centre = Centre2D(*circle);
    // 32 segments between points from (-r, 0, 0) turned about z in steps of 11.25 degrees; the
    // last one closes back on the first point.
    auto point = [&](int i) {
      return centre + engine::Quaternion::AngleAxis(11.25f * static_cast<float>(i), Vector3::forward()) *
                          Vector3(-r, 0.0f, 0.0f);
    };
    for (int i = 0; i < 32; ++i) DebugDraw::DrawLine(point(i), point((i + 1) % 32), Color);
  }
}

void DrawOrthographicCameras::OnDrawGizmos() {
  for (engine::Camera* cam : sceneObject()->FindAllInChildren<engine::Camera>(true)) {
    // The rectangle below has one size at every depth, which does not hold for a perspective view.
    if (!cam->orthographic) continue;
    engine::Transform* t = cam->transform();
    // orthographicSize is half the view's height: size 5 with aspect 1.6 gives a half width of 8,
    // so a rectangle 16 wide and 10 high.
    const float halfHeight = cam->orthographicSize;
    const float halfWidth = halfHeight * cam->aspect();
    // The rectangle is centred on the camera's own position and turns with its right and up axes.
    const Vector3 c = t->position();
    const Vector3 r = t->right() * halfWidth;
    const Vector3 u = t->up() * halfHeight;
    DebugDraw::DrawLine(c - r - u, c + r - u, Color);
    DebugDraw::DrawLine(c + r - u, c + r + u, Color);
    DebugDraw::DrawLine(c + r + u, c - r + u, Color);
    DebugDraw::DrawLine(c - r + u, c - r - u, Color);
  }
}

void DrawTransforms::OnDrawGizmos() {
  for (engine::Transform* t : sceneObject()->FindAllInChildren<engine::Transform>(true)) {
    // The search also returns this component's own transform, which gets no marker.
    if (t == transform()) continue;
    // Only the object's own flag counts, so a shown child under a hidden parent keeps the full
    // colour.
    const engine::Color c = t->sceneObject()->shownSelf() ? Color : Color * engine::Color::grey();
    DebugDraw::DrawWireSphere(t->position(), Radius, c);
  }
}

}  // namespace Zestkit::Editing::Components
