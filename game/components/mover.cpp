/*
 * Each Reset reads the transform's current local value, adds one random shift and stores the sum
 * as the base that UpdatePos measures its offsets from, so Reset has to run before the first
 * update. Calling it in mid-motion makes the displaced value the new origin.
 */
#include "game/components/mover.h"

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/runtime/transform.h"
#include "game/components/utils.h"

namespace math = engine::math;
using engine::Vector3;

namespace {
// Clamps the curve's output, so a curve that overshoots to 1.2 stops at the end offset.
Vector3 Between(const Vector3& from, const Vector3& to, const engine::Curve& curve, float ratio) {
  return Vector3::Lerp(from, to, math::Clamp01(curve.Evaluate(ratio)));
}
}  // namespace

void Positioner::Reset() {
  origPos = transform()->localPosition();
  basePos = origPos + Utils::RandomModVector(PosRange);
}
void Positioner::UpdatePos(float ratio) {
  // ReverseCurveY mirrors the input: ratio 0.25 reads the curve at 0.75.
  transform()->SetLocalPosition(
      Between(basePos + StartPos, basePos + EndPos, curve, ReverseCurveY ? 1.0f - ratio : ratio));
}

void Rotator::Reset() {
  origRot = transform()->localEulerAngles();
  baseRot = origRot + Utils::RandomModVector(RotRange);
  dir = 1.0f;
  if (RandomDir && engine::Random::value() < 0.5f) dir = -1.0f;
}
void Rotator::UpdatePos(float ratio) {
  transform()->SetLocalEulerAngles(Between(baseRot + StartRot * dir, baseRot + EndRot * dir, curve, ratio));
}

void Scaler::Reset() {
  origSca = transform()->localScale();
  baseSca = origSca + Utils::RandomModVector(ScaRange);
}
void Scaler::UpdatePos(float ratio) {
  transform()->SetLocalScale(Between(baseSca + StartSca, baseSca + EndSca, curve, ratio));
}
