#pragma once
// Blinker: flickers its sprite on and off every blinkInterval seconds for blinkDuration seconds.
// Its interval timer is made on creation (the program never assigns one).
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SpriteDrawer;
}
class Timer;

class Blinker : public engine::Script {
 public:
  float blinkInterval = 0.05f;  // seconds between toggles
  float blinkDuration = 0.6f;   // seconds
  double startBlinkTime = 0.0;  // Time::preciseTime at the start
  bool blinking = false;
  engine::Ref<engine::SpriteDrawer> sr;
  engine::Ref<Timer> timer;

  // Non-positive values keep the current interval or duration.
  void StartBlink(float _blinkInterval = -1.0f, float _blinkDuration = -1.0f);

  void OnCreate() override;
  void OnFrame() override;
};
