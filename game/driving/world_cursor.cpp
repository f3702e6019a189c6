/*
 * The touch event and the frame tick run the same marker update, which reads the shared viewport
 * position from InputListener and ignores the event's own argument. Hit points persist between
 * updates, and the markers are optional: the positions are computed without them.
 */
#include "game/driving/world_cursor.h"

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/scene_object.h"
#include "game/driving/input_listener.h"
#include "game/driving/tuning.h"

using engine::Camera;
using engine::Vector3;

namespace {

// A margin of 0.1 keeps x and y within 0.1 to 0.9; z passes through unchanged.
Vector3 ClampToMargin(Vector3 vp) {
  const float m = driving::GameTuning().EdgeMoveMargin;
  vp.x = engine::math::Clamp(vp.x, m, 1.0f - m);
  vp.y = engine::math::Clamp(vp.y, m, 1.0f - m);
  return vp;
}

bool Cast(const Vector3& vp, int32_t mask, engine::RayHit& hit) {
  Camera* cam = InputListener::cam.get();
  if (!cam) return false;
  const engine::Ray ray = cam->ViewportPointToRay(vp);
  return engine::Physics::Raycast(ray.origin, ray.direction, hit, WorldCursor::kRayLength, mask);
}

}  // namespace

void WorldCursor::OnCreate() {
  Inst = this;
  m_touchScreen = InputListener::TouchScreen.Add(this, &WorldCursor::OnTouchScreen);
}

void WorldCursor::OnDestroyed() {
  m_touchScreen.End();
  // Another cursor may have taken Inst since, so only its current holder clears it.
  if (Inst.get() == this) Inst.reset();
}

void WorldCursor::OnTouchScreen(Vector3) { SetMarkers(); }

void WorldCursor::OnFrame() { SetMarkers(); }

void WorldCursor::SetMarkers() {
  SetMarker1();
  SetMarker2();
}

void WorldCursor::SetMarker1() {
  engine::RayHit hit;
  if (Cast(ClampToMargin(InputListener::InputViewportPosition), Mask, hit)) hitPos1 = hit.point;
  if (Marker1) Marker1->SetPosition(hitPos1);
}

void WorldCursor::SetMarker2() {
  engine::RayHit hit;
  // The offset is added before clamping, so it cannot push this ray past the margin.
  if (Cast(ClampToMargin(InputListener::InputViewportPosition + Marker2offset), Mask, hit)) {
    Camera* cam = InputListener::cam.get();
    // With the default offset of -1, a hit 20 units from the camera puts the marker at 19.
    hitPos2 = hit.point + (hit.point - cam->transform()->position()).normalized() * Marker2DistOffset;
  }
  if (Marker2) Marker2->SetPosition(hitPos2);
}

Vector3 WorldCursor::GetVPrayPoint(const Vector3& vp) const {
  engine::RayHit hit;
  if (Cast(vp, Mask, hit)) return hit.point;
  Camera* cam = InputListener::cam.get();
  return cam ? cam->ViewportToWorldPoint({vp.x, vp.y, DefaultVPz}) : vp;
}
