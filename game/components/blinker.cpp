#include "game/components/blinker.h"

#include "engine/render/sprite_drawer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/timer.h"

void Blinker::OnCreate() {
  sr = Get<engine::SpriteDrawer>();
  if (!timer) timer = Timer::AddTimer(transform(), "blinkTimer");
}

void Blinker::StartBlink(float _blinkInterval, float _blinkDuration) {
  if (_blinkInterval > 0.0f) blinkInterval = _blinkInterval;
  if (_blinkDuration > 0.0f) blinkDuration = _blinkDuration;
  startBlinkTime = engine::Time::preciseTime;
  blinking = true;
  if (sr) sr->SetEnabled(false);
  // The first toggle comes one interval after the start.
  if (timer) timer->Reset(blinkInterval, 0.0f, false);
}

void Blinker::OnFrame() {
  if (!blinking) return;
  // A finished one-shot timer reads as stopped (ratio 0) once its own frame step has run.
  if (timer && (timer->Ratio() >= 1.0f || !timer->Active())) {
    if (sr) sr->SetEnabled(!sr->enabled());
    timer->Reset(blinkInterval, 0.0f, false);
  }
  if (engine::Time::Reached(engine::Time::preciseTime - startBlinkTime, blinkDuration)) {
    blinking = false;
    if (sr) sr->SetEnabled(true);
  }
}
