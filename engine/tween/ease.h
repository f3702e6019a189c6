#pragma once
// Easing curves: map a linear fraction of a tween's duration to the fraction of its change.
// Every curve gives 0 at 0 and 1 at 1; Back and Elastic overshoot in between.
namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// t in [0, 1]; values outside are clamped.
double EaseEvaluate(Ease ease, double t);

}  // namespace engine
