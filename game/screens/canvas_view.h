#pragma once
// CanvasView: base of every screen. It shows and hides its panel through the canvas group on its
// own object: alpha for the look, raycast blocking for input. The derived screens show and hide
// themselves by activating their objects instead; these operations serve buttons of the layouts.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class FadeGroup;
}

class CanvasView : public engine::Script {
 public:
  float timeAnimate = 0.7f;  // seconds of each fade
  engine::Ref<engine::FadeGroup> canvas;

  void OnCreate() override;

  // Fades in; the panel accepts touches only once the fade is over.
  virtual void EnableCanvas();
  virtual void EnableCanvasWithoutAnimations();
  // Stops taking touches at once and fades out; the object stays active.
  virtual void DisableCanvas();
  virtual void DisableCanvasWithOutAnimation();
  virtual void EnableRaycasts();
  virtual void DisableRaycasts();
};
