/*
 * Keeps a registry of all virtual cameras and moves each one toward the pose its targets ask for.
 * The pose lives in the object's own transform, which is both the result of one update and the
 * start of the next. UpdateState snaps the first time and damps afterwards.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
uint64_t g_activationCounter = 0;

// Fraction of the gap to close in dt. The exponential makes two steps of 0.1 s equal one of 0.2 s,
// so damping does not depend on frame rate.
float Blend(float damping, float dt) { return damping <= 0 ? 1.0f : 1.0f - std::exp(-dt / damping); }
}  // namespace

std::vector<VirtualCamera*>& VirtualCameraRegistry() {
  static std::vector<VirtualCamera*> all;
  return all;
}

VirtualCamera::VirtualCamera() { VirtualCameraRegistry().push_back(this); }
VirtualCamera::~VirtualCamera() {
  auto& v = VirtualCameraRegistry();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Counting starts at 1, so 0 means never enabled.
void VirtualCamera::OnEnabled() { m_activation = ++g_activationCounter; }

Vector3 VirtualCamera::statePosition() const { return transform()->position(); }
Quaternion VirtualCamera::stateRotation() const { return transform()->rotation(); }

Vector3 VirtualCamera::WantedPosition() const {
  Transform* f = follow.get();
  if (!f) return transform()->position();
  switch (followSpace) {
    case FollowSpace::World: return f->position() + followOffset;
    case FollowSpace::TargetLocal: return f->position() + f->rotation() * followOffset;
    case FollowSpace::TargetYaw: {
      Vector3 fwd = f->forward();
      fwd.y = 0;
      // A target facing straight up or down has no heading, so the offset falls back to world
      // axes.
      Quaternion yaw = fwd.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(fwd.normalized()) : Quaternion::identity();
      return f->position() + yaw * followOffset;
    }
  }
  return f->position();
}

Quaternion VirtualCamera::WantedRotation(const Vector3& from) const {
  Transform* l = lookAt.get();
  if (!l) return transform()->rotation();
  Vector3 dir = l->position() + lookAtOffset - from;
  // A target at the camera's position gives no direction to normalise, so the rotation is kept.
  if (dir.sqrMagnitude() < 1e-8f) return transform()->rotation();
  return Quaternion::LookRotation(dir.normalized());
}

void VirtualCamera::SnapToTargets() {
  Vector3 p = WantedPosition();
  transform()->SetPositionAndRotation(p, WantedRotation(p));
  m_initialised = true;
}

void VirtualCamera::UpdateState(float dt) {
  if (m_updatedFrame == Time::frameCount) return;
  m_updatedFrame = Time::frameCount;
  if (!m_initialised) {
    SnapToTargets();
    return;
  }
  Vector3 p = Vector3::Lerp(transform()->position(), WantedPosition(), Blend(positionDamping, dt));
  // Aims from the damped position p, not the wanted one, so the target is sighted from where the
  // camera really is.
  Quaternion r = Quaternion::Slerp(transform()->rotation(), WantedRotation(p), Blend(rotationDamping, dt));
  transform()->SetPositionAndRotation(p, r);
}

}  // namespace engine
