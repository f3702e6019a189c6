#pragma once
// VirtualCamera: a camera pose the CameraBlender can show. It places itself at its follow target
// plus an offset (in the target's frame, or in world axes) and turns to its look-at target, each
// with damping; without targets it keeps its own transform. The brain shows the enabled virtual
// camera with the highest priority; among equals, the one enabled last.
#include <cstdint>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/transform.h"

namespace engine {

enum class FollowSpace {
  World,        // followOffset in world axes
  TargetYaw,    // followOffset turned with the target's heading only (stays level)
  TargetLocal,  // followOffset in the target's full rotation
};

class VirtualCamera : public Script {
 public:
  VirtualCamera();
  ~VirtualCamera() override;
  bool executeAlways() const override { return true; }

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 3, -8};
  FollowSpace followSpace = FollowSpace::TargetYaw;
  Vector3 lookAtOffset{0, 0, 0};
  // Seconds to close most of the gap (about 63 %) to the wanted pose; 0 snaps.
  float positionDamping = 0.3f;
  float rotationDamping = 0.2f;
  float fieldOfView = 60.0f;  // degrees, applied to the real camera while live

  Ref<Transform> Follow() const { return follow; }
  Ref<Transform> LookAt() const { return lookAt; }
  void SetFollow(Transform* t) { follow = t; }
  void SetLookAt(Transform* t) { lookAt = t; }

  // Pose after the last update (the object's transform carries it too).
  Vector3 statePosition() const;
  Quaternion stateRotation() const;
  // Moves the pose toward the targets by dt seconds of damping (at most once per frame).
  void UpdateState(float dt);
  // Jumps to the wanted pose with no damping (done when a camera goes live by a cut).
  void SnapToTargets();

  // Order of the last enable; the brain breaks priority ties with it.
  uint64_t activationOrder() const { return m_activation; }

  void OnEnabled() override;

 private:
  Vector3 WantedPosition() const;
  Quaternion WantedRotation(const Vector3& from) const;
  uint64_t m_activation = 0;
  int m_updatedFrame = -1;
  bool m_initialised = false;
};

}  // namespace engine
