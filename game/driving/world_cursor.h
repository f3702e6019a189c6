#pragma once
// WorldCursor: places two markers where the touch points into the world, by ray casts from the
// shared camera. The second ray starts a little above the touch and its marker sits one unit
// back towards the camera. A ray that misses leaves its marker where it was.
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Transform;
}

class WorldCursor : public engine::Script {
 public:
  static constexpr float kRayLength = 1000.0f;  // world units

  int32_t Mask = -1;  // layers the rays hit
  engine::Vector3 hitPos1;
  engine::Vector3 hitPos2;
  engine::Ref<engine::Transform> Marker1;
  engine::Ref<engine::Transform> Marker2;
  engine::Vector3 Marker2offset{0, 0.05f, 0};  // viewport units
  float Marker2DistOffset = -1.0f;             // world units along camera-to-hit
  float DefaultVPz = 50.0f;                    // world units in front of the camera
  static inline engine::Ref<WorldCursor> Inst;

  void SetMarkers();
  void SetMarker1();
  void SetMarker2();
  // The world point under a viewport point: the ray's hit, else the point DefaultVPz in front.
  engine::Vector3 GetVPrayPoint(const engine::Vector3& vp) const;

  void OnCreate() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void OnTouchScreen(engine::Vector3 position);
  engine::Subscription m_touchScreen;
};
