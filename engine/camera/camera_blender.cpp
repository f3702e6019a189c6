/*
 * Moves the camera's transform and field of view to follow the chosen virtual camera, easing from
 * a stored view whenever the choice changes. Tick updates the virtual cameras first, then chooses,
 * then blends, so the state it reads belongs to the current step.
 */
#include "engine/camera/camera_blender.h"

#include <algorithm>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

std::vector<VirtualCamera*>& VirtualCameraRegistry();

VirtualCamera* CameraBlender::ChooseLive() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCameraRegistry()) {
    if (v->isDestroying() || !v->isRunning()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationOrder() > best->activationOrder()))
      best = v;
  }
  return best;
}

float CameraBlender::blendProgress() const {
  // Returning early also keeps a zero duration out of the division.
  if (!m_blending || m_blendDuration <= 0) return 1.0f;
  return std::clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f);
}

void CameraBlender::OnLateFrame() { Tick(ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime); }

void CameraBlender::Tick(float dt) {
  // Cameras that are not chosen are updated too, so a switch finds their state current.
  for (VirtualCamera* v : VirtualCameraRegistry())
    if (!v->isDestroying() && v->isRunning()) v->UpdateState(dt);

  Camera* cam = Get<Camera>();
  VirtualCamera* chosen = ChooseLive();
  // The view stays where it is. m_hadLive is kept, so the next camera is blended to rather than
  // cut to.
  if (!chosen) {
    m_live = nullptr;
    m_blending = false;
    return;
  }
  if (chosen != m_live.get()) {
    bool first = !m_live && !m_blending && !m_hadLive;
    if (first || defaultBlendTime <= 0) {
      m_blending = false;
    } else {
      // Blend from what is on screen now, so a switch in the middle of a blend stays smooth.
      m_fromPosition = transform()->position();
      m_fromRotation = transform()->rotation();
      m_fromFov = cam ? cam->fieldOfView : chosen->fieldOfView;
      m_blending = true;
      // The switching step shows the stored view, as dt is added from the next step on.
      m_blendElapsed = 0;
      m_blendDuration = defaultBlendTime;
    }
    m_live = chosen;
    m_hadLive = true;
  } else if (m_blending) {
    m_blendElapsed += dt;
  }

  Vector3 p = chosen->statePosition();
  Quaternion r = chosen->stateRotation();
  float fov = chosen->fieldOfView;
  if (m_blending) {
    float t = blendProgress();
    if (t >= 1.0f) {
      m_blending = false;
    } else {
      float eased = math::SmoothStep(0.0f, 1.0f, t);
      // The target is read anew each step, so the blend also lands on a moving camera.
      p = Vector3::LerpUnclamped(m_fromPosition, p, eased);
      r = Quaternion::SlerpUnclamped(m_fromRotation, r, eased);
      fov = m_fromFov + (fov - m_fromFov) * eased;
    }
  }
  transform()->SetPositionAndRotation(p + offset, r);
  if (cam) cam->fieldOfView = fov;
}

}  // namespace engine
