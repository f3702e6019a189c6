/*
 * Builds tweens from a getter that reads the start value and a setter that writes each step. Plain
 * value changes go through Value and a ValueTween; punches and added rotations have cores of their
 * own and go through Launch. Both helpers register the core and make the transform its target,
 * which matters because the lambdas hold a raw pointer to it. Tweens::Animate and Tweens::After,
 * at the end, set no target.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime/transform.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tween.h"

namespace engine {
namespace tween_detail {
namespace {

// A punch is a piecewise-linear path of equal legs: out to the punch, back past the start by
// `elasticity` of the swing, out again smaller, ..., and finally exactly back to the start.
class PunchTween : public TweenCore {
 public:
  PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch, double seconds,
             int vibrato, float elasticity)
      : m_getter(std::move(getter)), m_setter(std::move(setter)) {
    duration = seconds;
    // Vibrato times duration, rounded: 10 per second over 0.5 s makes 5 legs. At least 2 are
    // needed to go out and back, and this also keeps the divisor legs - 1 below from being zero.
    int legs = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * seconds)));
    float e = math::Clamp01(elasticity);
    m_offsets.push_back(Vector3::zero());
    for (int i = 1; i < legs; ++i) {
      // The swing shrinks linearly. With 5 legs and elasticity 1 the corners are 1, -0.75, 0.5 and
      // -0.25 times the punch; with elasticity 0.5 the negative ones halve to -0.375 and -0.125,
      // while the positive ones stay.
      float amplitude = static_cast<float>(legs - i) / static_cast<float>(legs - 1);
      m_offsets.push_back(punch * (i % 2 == 1 ? amplitude : -amplitude * e));
    }
    m_offsets.push_back(Vector3::zero());
  }
  // Rounds the final value of a step, not the offset. The start value written at both ends is left
  // unrounded.
  bool snapping = false;

 protected:
  void Startup() override { m_start = m_getter(); }
  void Apply(double e, double, int) override {
    // This also keeps the index below in range: for e strictly between 0 and 1, i + 1 is at most
    // the last corner. An ease that overshoots therefore rests at the start value instead of
    // extending the path.
    if (e >= 1.0 || e <= 0.0) {
      m_setter(m_start);  // both ends are the start value itself, not start + 0 rounded
      return;
    }
    double legs = static_cast<double>(m_offsets.size() - 1);
    double x = e * legs;
    size_t i = static_cast<size_t>(std::floor(x));
    double f = x - static_cast<double>(i);
    // With 5 legs and e = 0.3, x is 1.5: halfway from corner 1 to corner 2. At elasticity 1 that
    // is an offset of 0.125 times the punch.
    Vector3 offset = ValueTraits<Vector3>::Lerp(m_offsets[i], m_offsets[i + 1], f);
    Vector3 v = m_start + offset;
    if (snapping) v = ValueTraits<Vector3>::Snap(v);
    m_setter(v);
  }

 private:
  std::function<Vector3()> m_getter;
  std::function<void(Vector3)> m_setter;
  std::vector<Vector3> m_offsets;
  Vector3 m_start;
};

// Adds an Euler rotation, in any amount of turns, to the orientation at the start.
class RotateAddTween : public TweenCore {
 public:
  RotateAddTween(Transform* t, const Vector3& euler, double seconds, bool local, bool aboutOwnAxes)
      : m_transform(t), m_euler(euler), m_local(local), m_ownAxes(aboutOwnAxes) {
    duration = seconds;
  }

 protected:
  // Read in the same space that Apply writes to, so the two must stay matched on m_local.
  void Startup() override { m_start = m_local ? m_transform->localRotation() : m_transform->rotation(); }
  void Apply(double e, double, int loopIndex) override {
    // Incremental loops carry on from where the last one ended. For 90 degrees about y, loop index
    // 2 at e = 0.5 gives 2.5 * 90 = 225 degrees.
    double turns = e + (loopType == LoopType::Incremental ? loopIndex : 0);
    // Scaling the angles before building the quaternion is what allows more than a full turn;
    // blending between two quaternions would lose the whole turns.
    Quaternion add = Quaternion::Euler(m_euler * static_cast<float>(turns));
    // The order picks the axes: an addition on the right turns about the transform's own axes, one
    // on the left about those of the space in use, which are the parent's axes when m_local is
    // set.
    Quaternion r = m_ownAxes ? m_start * add : add * m_start;
    if (m_local) {
      m_transform->SetLocalRotation(r);
    } else {
      m_transform->SetRotation(r);
    }
  }

 private:
  Transform* m_transform;
  Vector3 m_euler;
  bool m_local;
  bool m_ownAxes;
  Quaternion m_start;
};

// V selects the interpolation, since ValueTween is instantiated for it: float, Vector2, Vector3 or
// Quaternion in this code.
template <class V>
Tween Value(Object* target, std::function<V()> getter, std::function<void(V)> setter, const V& end, float duration,
            bool snapping) {
  auto core = std::make_shared<ValueTween<V>>(std::move(getter), std::move(setter), end, duration);
  core->snapping = snapping;
  Register(core);
  return Tween(core).SetTarget(target);
}

// The counterpart of Value for cores that are already built and configured.
template <class Core>
Tween Launch(Object* target, std::shared_ptr<Core> core) {
  Register(core);
  return Tween(core).SetTarget(target);
}

// `local` chooses which rotation is read and written, while `mode` chooses how to get there. The
// two are independent, so a world rotation can still be added about the transform's own axes.
Tween Rotate(Transform* t, const Vector3& euler, float duration, RotateMode mode, bool local) {
  switch (mode) {
    // Interpolates the three angles as a plain vector, so a linear tween from 0 to 720 about y
    // passes 360 halfway. As quaternions, both ends would be the same orientation.
    case RotateMode::FastBeyond360:
      if (local)
        return Value<Vector3>(
            t, [t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, euler, duration,
            false);
      return Value<Vector3>(
          t, [t] { return t->eulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, euler, duration, false);
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      return Launch(t, std::make_shared<RotateAddTween>(t, euler, duration, local, mode == RotateMode::LocalAxisAdd));
    case RotateMode::Fast:
    default: break;
  }
  // The angles are turned into one end orientation here, so whole turns in `euler` have no effect.
  if (local)
    return Value<Quaternion>(
        t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, Quaternion::Euler(euler),
        duration, false);
  return Value<Quaternion>(
      t, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, Quaternion::Euler(euler), duration,
      false);
}

// The punch is an offset added to whatever the getter returns at the start, in the getter's own
// units.
Tween Punch(Transform* t, std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& punch,
            float duration, int vibrato, float elasticity, bool snapping) {
  auto core = std::make_shared<PunchTween>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity);
  core->snapping = snapping;
  return Launch(t, core);
}

}  // namespace
}  // namespace tween_detail

using tween_detail::Value;

Tween MoveTo(Transform* t, const Vector3& to, float duration, bool snapping) {
  if (!t) return {};
  return Value<Vector3>(
      t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration, snapping);
}

namespace {
// `axis` indexes the vector: 0 is x, 1 is y and 2 is z.
Tween MoveAxis(Transform* t, int axis, float to, float duration, bool snapping) {
  if (!t) return {};
  return Value<float>(
      t, [t, axis] { return t->position()[axis]; },
      [t, axis](float v) {
        // The position is read again on every step and only one component replaced. This lets
        // tweens on different axes run on one transform together, and keeps movement that other
        // code makes on the remaining axes.
        Vector3 p = t->position();
        p[axis] = v;
        t->SetPosition(p);
      },
      to, duration, snapping);
}
}  // namespace

Tween DoMoveX(Transform* t, float to, float duration, bool snapping) { return MoveAxis(t, 0, to, duration, snapping); }
Tween DoMoveY(Transform* t, float to, float duration, bool snapping) { return MoveAxis(t, 1, to, duration, snapping); }
Tween DoMoveZ(Transform* t, float to, float duration, bool snapping) { return MoveAxis(t, 2, to, duration, snapping); }

Tween MoveLocalTo(Transform* t, const Vector3& to, float duration, bool snapping) {
  if (!t) return {};
  return Value<Vector3>(
      t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration, snapping);
}

// Shares all its modes with DoLocalRotate; the last argument, false here, selects the world
// rotation.
Tween RotateTo(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  if (!t) return {};
  return tween_detail::Rotate(t, euler, duration, mode, false);
}

Tween DoLocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  if (!t) return {};
  return tween_detail::Rotate(t, euler, duration, mode, true);
}

Tween DoRotateQuaternion(Transform* t, const Quaternion& to, float duration) {
  if (!t) return {};
  return Value<Quaternion>(
      t, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, to, duration, false);
}

Tween RotateLocalTo(Transform* t, const Quaternion& to, float duration) {
  if (!t) return {};
  return Value<Quaternion>(
      t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, to, duration, false);
}

Tween ScaleTo(Transform* t, const Vector3& to, float duration) {
  if (!t) return {};
  return Value<Vector3>(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration, false);
}

// A null transform is caught by the overload it forwards to.
Tween ScaleTo(Transform* t, float uniform, float duration) {
  return ScaleTo(t, Vector3{uniform, uniform, uniform}, duration);
}

// The punch is added to the scale, not multiplied: a scale of 2 with a punch of 0.5 peaks at 2.5.
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!t) return {};
  return tween_detail::Punch(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration, vibrato, elasticity,
      false);
}

Tween DoPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  if (!t) return {};
  return tween_detail::Punch(
      t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, punch, duration, vibrato,
      elasticity, snapping);
}

Tween DoPunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!t) return {};
  // Tweened as Euler angles so that the start orientation comes back exactly.
  auto start = std::make_shared<Quaternion>();
  // The tweened value is an angle offset that starts at zero, while the orientation itself sits in
  // the shared `start`. PunchTween calls the getter in Startup, before any Apply, so `start` is
  // filled before the setter uses it. It therefore holds the pose at the time the tween starts,
  // not when it was created.
  return tween_detail::Punch(
      t,
      [t, start] {
        *start = t->localRotation();
        return Vector3::zero();
      },
      [t, start](Vector3 v) { t->SetLocalRotation(*start * Quaternion::Euler(v)); }, punch, duration, vibrato,
      elasticity, false);
}

// Writes the layout field directly, without going through a position setter. The local position
// follows only when ApplyLayout next runs on the rect.
Tween DoAnchorPos(RectTransform* t, const Vector2& to, float duration, bool snapping) {
  if (!t) return {};
  return Value<Vector2>(
      t, [t] { return t->anchoredPosition; }, [t](Vector2 v) { t->anchoredPosition = v; }, to, duration, snapping);
}

// Touches x alone, so it can run beside DoAnchorPosY on the same rect.
Tween DoAnchorPosX(RectTransform* t, float to, float duration, bool snapping) {
  if (!t) return {};
  return Value<float>(
      t, [t] { return t->anchoredPosition.x; }, [t](float v) { t->anchoredPosition.x = v; }, to, duration, snapping);
}

Tween DoAnchorPosY(RectTransform* t, float to, float duration, bool snapping) {
  if (!t) return {};
  return Value<float>(
      t, [t] { return t->anchoredPosition.y; }, [t](float v) { t->anchoredPosition.y = v; }, to, duration, snapping);
}

Tween DoSizeDelta(RectTransform* t, const Vector2& to, float duration, bool snapping) {
  if (!t) return {};
  return Value<Vector2>(
      t, [t] { return t->sizeDelta; }, [t](Vector2 v) { t->sizeDelta = v; }, to, duration, snapping);
}

// Getter and setter share one float on the heap, because it must outlive this call and be seen by
// both. It holds `from` until the first step and the latest value after that. An empty onValue is
// allowed.
Tween Tweens::Animate(float from, float to, float duration, std::function<void(float)> onValue) {
  auto value = std::make_shared<float>(from);
  auto core = std::make_shared<tween_detail::ValueTween<float>>([value] { return *value; },
                                                                [value, onValue = std::move(onValue)](float v) {
                                                                  *value = v;
                                                                  if (onValue) onValue(v);
                                                                },
                                                                to, duration);
  tween_detail::Register(core);
  return Tween(core);
}

namespace {
// A core that changes nothing and only lets time pass, so that the completion callback fires when
// its duration is over.
class Interval : public tween_detail::TweenCore {
 protected:
  void Apply(double, double, int) override {}
};
}  // namespace

Tween Tweens::After(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  auto core = std::make_shared<Interval>();
  // The wait is the tween's duration rather than a start delay, so Duration() on the handle
  // reports it. A negative wait becomes zero.
  core->duration = std::max(0.0f, delay);
  core->ease = Ease::Linear;
  core->unscaled = ignoreTimeScale;
  // The callback runs as the tween's completion, so calling Complete() on the returned handle
  // fires it early.
  core->onComplete = std::move(fn);
  tween_detail::Register(core);
  return Tween(core);
}

}  // namespace engine
