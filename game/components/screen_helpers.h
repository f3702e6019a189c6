#pragma once
// Small screen helpers: the version label, the safe-area fitter for notched screens and the
// frame-rate setter.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

// Shows "v" + the application's version on its first frame.
class VersionDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Display;
  void Start() override;
};

// Fits its rectangle's anchors to the screen's safe area on creation.
class IphoneCanvasFixer : public engine::Behaviour {
 public:
  void Awake() override;
};

class FPSsetter : public engine::Behaviour {
 public:
  int targetFPS = 60;  // frames per second
  void Awake() override;
};
