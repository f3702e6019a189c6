#pragma once
// FloatingPoints: a "+N" label that drifts away and fades out over its lifetime, then goes back
// to the object pool it was spawned from.
#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

class FloatingPoints : public engine::Script {
 public:
  engine::Vector3 speed;            // world units per second
  engine::Vector3 offset{0, 2, 0};  // where spawners put the label above the scorer, world units
  float lifeTime = 1.0f;            // seconds
  int points = 0;
  float alpha = 0.0f;
  engine::Ref<engine::Text> text;  // the child label, found on creation
  float showPointTime = 0.0f;      // game time of the last ShowPoints, seconds
  engine::Color color = engine::Color::white();

  void OnCreate() override;
  void OnFrame() override;
  void Init();
  void ShowPoints(int p);
  // Recolours the label with `color`'s red, green and blue and this alpha.
  void SetAlpha(float a);
};
