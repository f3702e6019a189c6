/*
 * Blends a value between two fixed ends and hands each result to a setter. ValueTraits supplies
 * the arithmetic for each type, and ValueTween does its maths only through it, so a further type
 * needs just another specialization. Startup has to run before Apply, because it fixes the two
 * ends that Apply blends between. Apply works from those ends and its arguments, not from the
 * value's current state, so steps may come in any order and no rounding error builds up.
 */
#pragma once
// ValueTween<V>: drives one value of type V from its start (read when the delay is over) to an
// end value through a getter and a setter. Supported: float, double, int, Vector2, Vector3,
// Vector4, Quaternion, Color.
#include <cmath>
#include <functional>
#include <type_traits>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/core/vector4.h"
#include "engine/tween/tween_core.h"

namespace engine::tween_detail {

// Left without a definition, so a type that has no specialization fails the Tweenable check
// instead of getting arithmetic that may not suit it.
template <class V>
struct ValueTraits;

template <>
struct ValueTraits<float> {
  // The fraction is not clamped, so an ease that overshoots carries the value past its end: from
  // 10 to 20 at 1.1 gives 21.
  static float Lerp(float a, float b, double e) { return static_cast<float>(a + (b - a) * e); }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Times(float a, int n) { return a * static_cast<float>(n); }
  // Halves round away from zero here, 2.5 to 3 and -2.5 to -3, unlike the int blend below.
  static float Snap(float a) { return std::round(a); }
};
template <>
struct ValueTraits<double> {
  static double Lerp(double a, double b, double e) { return a + (b - a) * e; }
  static double Add(double a, double b) { return a + b; }
  static double Sub(double a, double b) { return a - b; }
  static double Times(double a, int n) { return a * n; }
  static double Snap(double a) { return std::round(a); }
};
template <>
struct ValueTraits<int> {
  // Halves round to even, like every float-to-int rounding in the runtime.
  static int Lerp(int a, int b, double e) { return math::RoundToInt(a + (static_cast<double>(b) - a) * e); }
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  static int Times(int a, int n) { return a * n; }
  // Lerp has already rounded to a whole number, so nothing is left to do.
  static int Snap(int a) { return a; }
};
template <>
struct ValueTraits<Vector2> {
  static Vector2 Lerp(const Vector2& a, const Vector2& b, double e) {
    return {ValueTraits<float>::Lerp(a.x, b.x, e), ValueTraits<float>::Lerp(a.y, b.y, e)};
  }
  static Vector2 Add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  static Vector2 Sub(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  static Vector2 Times(const Vector2& a, int n) { return {a.x * static_cast<float>(n), a.y * static_cast<float>(n)}; }
  static Vector2 Snap(const Vector2& a) { return {std::round(a.x), std::round(a.y)}; }
};
template <>
struct ValueTraits<Vector3> {
  static Vector3 Lerp(const Vector3& a, const Vector3& b, double e) {
    return {ValueTraits<float>::Lerp(a.x, b.x, e), ValueTraits<float>::Lerp(a.y, b.y, e),
            ValueTraits<float>::Lerp(a.z, b.z, e)};
  }
  static Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
  static Vector3 Sub(const Vector3& a, const Vector3& b) { return a - b; }
  static Vector3 Times(const Vector3& a, int n) { return a * static_cast<float>(n); }
  static Vector3 Snap(const Vector3& a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
};
template <>
struct ValueTraits<Vector4> {
  static Vector4 Lerp(const Vector4& a, const Vector4& b, double e) {
    return {ValueTraits<float>::Lerp(a.x, b.x, e), ValueTraits<float>::Lerp(a.y, b.y, e),
            ValueTraits<float>::Lerp(a.z, b.z, e), ValueTraits<float>::Lerp(a.w, b.w, e)};
  }
  static Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  static Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  static Vector4 Times(const Vector4& a, int n) {
    float f = static_cast<float>(n);
    return {a.x * f, a.y * f, a.z * f, a.w * f};
  }
  static Vector4 Snap(const Vector4& a) { return {std::round(a.x), std::round(a.y), std::round(a.z), std::round(a.w)}; }
};
template <>
struct ValueTraits<Color> {
  // Alpha blends like the other channels, and none is clamped, so an overshooting ease can leave
  // the range between the two colours.
  static Color Lerp(const Color& a, const Color& b, double e) {
    return {ValueTraits<float>::Lerp(a.r, b.r, e), ValueTraits<float>::Lerp(a.g, b.g, e),
            ValueTraits<float>::Lerp(a.b, b.b, e), ValueTraits<float>::Lerp(a.a, b.a, e)};
  }
  static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Times(const Color& a, int n) {
    float f = static_cast<float>(n);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
  }
  // Rounding would turn a channel of 0.4 into 0, so snapping leaves colours alone.
  static Color Snap(const Color& a) { return a; }
};
template <>
struct ValueTraits<Quaternion> {
  // Rotations take the shortest way; a relative end value is applied after the start rotation.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, double e) {
    // The unclamped form lets an overshooting ease turn past the end rotation, as with the other
    // types.
    return Quaternion::SlerpUnclamped(a, b, static_cast<float>(e));
  }
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
  // Gives the turn d for which b * d equals a, so Add(b, Sub(a, b)) returns a. Multiplication
  // order matters: swapping the factors here or in Add would break incremental loops.
  static Quaternion Sub(const Quaternion& a, const Quaternion& b) { return Quaternion::Inverse(b) * a; }
  // Applies the turn n times in a row: a 90 degree turn with n = 3 makes 270 degrees, and n = 0
  // gives the identity.
  static Quaternion Times(const Quaternion& a, int n) {
    Quaternion r = Quaternion::identity();
    for (int i = 0; i < n; ++i) r = r * a;
    return r;
  }
  // Rounded components would in general no longer form a unit quaternion.
  static Quaternion Snap(const Quaternion& a) { return a; }
};

template <class V>
concept Tweenable = requires {
  ValueTraits<V>::Lerp;
};

template <class V>
class ValueTween : public TweenCore {
 public:
  using Traits = ValueTraits<V>;
  // The getter is only stored here; the start value is read in Startup, so changes made to the
  // value before then still count.
  ValueTween(std::function<V()> getter, std::function<void(V)> setter, V endValue, double seconds)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue) {
    duration = seconds;
  }
  bool snapping = false;  // round to whole units
  const V& startValue() const { return m_start; }
  // The resolved end, not the constructor's argument; until Startup has run it is just a default
  // V.
  const V& endValue() const { return m_end; }

 protected:
  void Startup() override {
    m_start = m_getter();
    // With a start of 5 and an end value of 10, a relative tween ends at 15 and any other at 10.
    // m_endValue stays as given.
    m_end = relative ? Traits::Add(m_start, m_endValue) : m_endValue;
  }
  void Apply(double e, double, int loopIndex) override {
    V from = m_start;
    V to = m_end;
    // Yoyo has no case here: both ends stay put, so a backwards loop has to arrive through e.
    if (loopType == LoopType::Incremental && loopIndex > 0) {
      // Moves both ends by the distance covered in earlier loops: from 0 to 10, loop 2 shifts by
      // 20 and runs from 20 to 30. For rotations the shift is multiplied on the right, which makes
      // each loop begin where the previous one ended.
      V shift = Traits::Times(Traits::Sub(m_end, m_start), loopIndex);
      from = Traits::Add(from, shift);
      to = Traits::Add(to, shift);
    }
    V v = Traits::Lerp(from, to, e);
    // Only the value handed out is rounded; the stored ends stay exact.
    if (snapping) v = Traits::Snap(v);
    m_setter(v);
  }

 private:
  std::function<V()> m_getter;
  std::function<void(V)> m_setter;
  // As passed in: an absolute value, or an offset when the tween is relative.
  V m_endValue;
  V m_start{};
  V m_end{};
};

}  // namespace engine::tween_detail
