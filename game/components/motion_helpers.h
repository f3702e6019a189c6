#pragma once
// Small motion and scene helpers: a child that follows its parent smoothly, a switch that turns
// objects on at creation, and the slow-motion manager's placeholder.
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SceneObject;
}

// Lets `child` trail this object's position (and, with LerpRot, its facing) instead of moving
// rigidly with it. Reset() before the first frame, or the child starts from the origin.
class ChildLerper : public engine::Script {
 public:
  engine::Ref<engine::Transform> child;
  float LerpFactor = 10.0f;     // per second
  float RotLerpFactor = 20.0f;  // per second
  engine::Vector3 curPos;
  engine::Vector3 curForward;
  bool LerpRot = false;

  void Reset() override;
  void OnFrame() override;
};

class ChildrenEnabler : public engine::Script {
 public:
  std::vector<engine::Ref<engine::SceneObject>> ObjectsToEnable;
  void OnCreate() override;
};

class TimeEffectManager : public engine::Script {
 public:
  static inline engine::Ref<TimeEffectManager> Inst;
  float slowMoActivationTime = 0.0f;  // seconds
  engine::Curve SlowMoCurve;

  void OnCreate() override;
  void ActivateSlowMo() {}
};
