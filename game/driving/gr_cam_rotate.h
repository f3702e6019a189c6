#pragma once
// GRCamRotate: turns a camera rig steadily about its local up axis. The turn is per frame, so its
// speed follows the frame rate (18 degrees per second at 60 frames per second).
#include "engine/runtime/component.h"

class GRCamRotate : public engine::Script {
 public:
  static constexpr float kDegreesPerFrame = 0.3f;
  void OnFrame() override;
};
