/*
 * Glides the camera towards the last area reported by CamCol while turning it to face the car.
 */
#include "game/driving/cam_con.h"

#include "engine/render/camera.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/driving/cam_col.h"

void CamCon::OnCreate() {
  if (CamCol* col = m_camCol.get()) m_hitCamArea = col->HitCamArea.Add(this, &CamCon::OnHitCamArea);
  // Until the first area is hit the camera is its own target, so it stays in place.
  if (m_cam) curTarCamTrans = m_cam->transform();
}

void CamCon::OnDestroyed() { m_hitCamArea.End(); }

void CamCon::OnHitCamArea(engine::Transform* area) {
  if (area) curTarCamTrans = area;
}

void CamCon::OnFrame() {
  engine::Camera* cam = m_cam.get();
  engine::Transform* target = curTarCamTrans.get();
  if (!cam || !target) return;
  engine::Transform* t = cam->transform();
  const float dt = engine::Time::deltaTime;
  t->SetPosition(engine::Vector3::Lerp(t->position(), target->position(), Lerp * dt));
  // Turns the target itself, so that the camera has a rotation to ease towards below.
  if (CamCol* col = m_camCol.get()) target->LookAt(col->transform()->position() + LookatOffset);
  t->SetRotation(engine::Quaternion::Lerp(t->rotation(), target->rotation(), LookaAtLerp * dt));
}
