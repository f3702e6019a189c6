#pragma once
// CamCon: a camera rig that glides a plain camera to the camera box the car last entered and
// turns it towards the car.
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class CamCol;

class CamCon : public engine::Script {
 public:
  float Lerp = 2.0f;             // per second, position smoothing
  float LookaAtLerp = 0.5f;      // per second, rotation smoothing
  engine::Vector3 LookatOffset;  // world units added to the camera target's position
  engine::Ref<engine::Camera> m_cam;
  engine::Ref<CamCol> m_camCol;
  engine::Ref<engine::Transform> curTarCamTrans;

  void OnCreate() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void OnHitCamArea(engine::Transform* area);
  engine::Subscription m_hitCamArea;  // ends by itself when the car's CamCol goes first
};
