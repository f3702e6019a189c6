#pragma once
// CameraBlender: sits on the real Camera and drives it from the virtual cameras. Each OnLateFrame
// it updates every live virtual camera, picks the enabled one with the highest priority (the
// latest enabled among equals), and, when that choice changes, blends position, rotation and
// field of view from the current view to the new camera over defaultBlendTime with an ease
// in-out curve. The first camera it sees is cut to, not blended.
#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {

class VirtualCamera;

class CameraBlender : public Script {
 public:
  bool executeAlways() const override { return true; }

  float defaultBlendTime = 2.0f;  // seconds; 0 cuts
  bool ignoreTimeScale = false;
  // Added to the shown position after the blend, in world axes. Short effects (a dip when the car
  // lands) move the view through it without disturbing the virtual cameras' own damping.
  Vector3 offset{0, 0, 0};

  VirtualCamera* activeVirtualCamera() const { return m_live.get(); }
  bool isBlending() const { return m_blending; }
  // 0..1 progress of the blend in progress (1 when not blending).
  float blendProgress() const;

  // The enabled virtual camera with the highest priority (latest enabled wins ties), or null.
  static VirtualCamera* ChooseLive();

  void OnLateFrame() override;
  // Runs the brain's step now (OnLateFrame calls it); dt in seconds.
  void Tick(float dt);

 private:
  Ref<VirtualCamera> m_live;
  bool m_blending = false;
  float m_blendElapsed = 0;
  float m_blendDuration = 0;
  Vector3 m_fromPosition;
  Quaternion m_fromRotation;
  float m_fromFov = 60;
  bool m_hadLive = false;
};

}  // namespace engine
