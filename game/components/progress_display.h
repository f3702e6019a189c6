#pragma once
// ProgressDisplay: a percentage bar that eases towards its target every physics step. While it
// moves, the change bar shows the stretch between shown and target value, in the rising or the
// falling colour, and the label turns good or bad; at rest everything shows the target.
#include "engine/core/color.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class HealthBar;

class ProgressDisplay : public engine::Script {
 public:
  engine::Color BackCol = engine::Color::gray();
  engine::Color ChangeCol = engine::Color::green();
  engine::Color DecreaseCol = engine::Color::red();
  engine::Color FrontCol = engine::Color::white();
  engine::Color TextGoodColor = engine::Color::green();
  engine::Color TextBadColor = engine::Color::red();
  engine::Color TextNeutralColor = engine::Color::white();
  engine::Ref<HealthBar> ChangeBar;
  engine::Ref<HealthBar> FrontBar;
  engine::Ref<engine::Image> BackImage;
  engine::Ref<engine::Image> ChangeImage;  // found on creation inside ChangeBar
  engine::Ref<engine::Image> FrontImage;   // found on creation inside FrontBar
  float LerpFactor = 10.0f;                // per second
  engine::Ref<engine::Text> text;
  float shownPercent = 0.0f;  // 0..1
  float tarPercent = 0.0f;    // 0..1
  float MinDif = 0.01f;
  float Score = 0.0f;  // shown percentage, one decimal

  static inline engine::Ref<ProgressDisplay> Inst;

  void OnCreate() override;
  void OnPhysicsStep() override;
  void SetScore(float value) { tarPercent = value; }
};
