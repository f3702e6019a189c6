#pragma once
// Small screen helpers: the version label, the safe-area fitter for notched screens and the
// frame-rate setter.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

// Shows "v" + the application's version on its first frame.
class VersionDisplay : public engine::Script {
 public:
  engine::Ref<engine::Text> Display;
  void OnFirstFrame() override;
};

// Fits its rectangle's anchors to the screen's safe area on creation.
class IphoneCanvasFixer : public engine::Script {
 public:
  void OnCreate() override;
};

class FPSsetter : public engine::Script {
 public:
  int targetFPS = 60;  // frames per second
  void OnCreate() override;
};
