#pragma once
// OrientViaRaycastNormal: settles a freshly created object onto the ground. It lifts the object
// clear of whatever it was dropped into and, a moment later (so the scene around it exists),
// casts down and stands the object on the hit with its up along the ground normal.
#include "engine/runtime/component.h"

class OrientViaRaycastNormal : public engine::Script {
 public:
  void OnCreate() override;

 private:
  void Settle();
};
