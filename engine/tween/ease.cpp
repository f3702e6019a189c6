/*
 * Evaluates easing curves in double precision. EaseEvaluate returns exactly 0 or 1 at and beyond
 * the ends, so the curve helpers need to be right only in between. Many families define just an
 * "in" curve, and Out and InOut mirror it; elastic and bounce start from the "out" curve instead.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;  // the classic 10 % overshoot
constexpr double kElasticPeriod = 0.3;      // fraction of the duration per oscillation

// Four parabolas that each peak at 1. Since n = d * d, the first reaches 1 at t = 1 / 2.75; the
// second dips to 0.75 at t = 1.5 / 2.75.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double OutElastic(double t) {
  // A quarter period of shift makes the sine -1 at t = 0, so the curve starts at 0. At t = 1 it
  // would still be about 1.0005, which EaseEvaluate's end check replaces by 1.
  constexpr double s = kElasticPeriod / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / kElasticPeriod) + 1.0;
}

// Builds In/Out/InOut from one "in" curve.
template <class F>
double Out(F in, double t) {
  // For InQuad at 0.25 this gives 1 - 0.75 * 0.75 = 0.4375.
  return 1.0 - in(1.0 - t);
}
template <class F>
double InOut(F in, double t) {
  return t < 0.5 ? in(2.0 * t) * 0.5 : 1.0 - in(2.0 - 2.0 * t) * 0.5;
}

double InSine(double t) { return 1.0 - std::cos(t * kPi / 2.0); }
double InQuad(double t) { return t * t; }
double InCubic(double t) { return t * t * t; }
double InQuart(double t) { return t * t * t * t; }
double InExpo(double t) { return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
// Negative until t is about 0.63, which is the pull back before the start.
double InBack(double t) { return t * t * ((kBackOvershoot + 1.0) * t - kBackOvershoot); }
double InElastic(double t) { return 1.0 - OutElastic(1.0 - t); }
double InBounce(double t) { return 1.0 - OutBounce(1.0 - t); }

}  // namespace

double EaseEvaluate(Ease ease, double t) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return std::sin(t * kPi / 2.0);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return Out(InQuad, t);
    case Ease::InOutQuad: return InOut(InQuad, t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return Out(InCubic, t);
    case Ease::InOutCubic: return InOut(InCubic, t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return Out(InQuart, t);
    case Ease::InOutQuart: return InOut(InQuart, t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return Out(InExpo, t);
    case Ease::InOutExpo: return InOut(InExpo, t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return Out(InBack, t);
    case Ease::InOutBack: return InOut(InBack, t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOut(InElastic, t);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(InBounce, t);
  }
  return t;
}

}  // namespace engine
