#pragma once
// Curve: a 1D curve of keyframes with Hermite tangents, used for tuning values that vary
// with time or speed (engine torque, easing, noise falloff). Outside its keys the curve repeats
// according to its pre- and post-wrap modes.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// How a curve continues before its first key (pre) or after its last key (post).
enum class WrapMode {
  Clamp,     // holds the end key's value
  Loop,      // repeats the keyed span
  PingPong,  // repeats the keyed span, every other repeat backwards
};

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit time) arriving at and leaving the key. An infinite tangent makes the
  // segment it touches a step that holds the earlier key's value.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v, float inT = 0.0f, float outT = 0.0f)
      : time(t), value(v), inTangent(inT), outTangent(outT) {}
  bool operator==(const Keyframe&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time; of keys with equal times the last one given wins.
  explicit Curve(std::vector<Keyframe> keys);
  Curve(std::initializer_list<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A flat curve holding `value` between the two times.
  static Curve Constant(float timeStart, float timeEnd, float value);
  // An S-shaped curve with flat ends.
  static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // The curve's value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  // Inserts a key and returns its index, or -1 when a key already sits at that time.
  // The two-number form gives the key flat tangents.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces key `index` (re-sorting by time) and returns its new index; -1 when out of range.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);

  const std::vector<Keyframe>& keys() const { return m_keys; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(m_keys.size()); }
  const Keyframe& operator[](int index) const { return m_keys[static_cast<size_t>(index)]; }

  WrapMode preWrapMode() const { return m_preWrap; }
  WrapMode postWrapMode() const { return m_postWrap; }
  void SetPreWrapMode(WrapMode mode) { m_preWrap = mode; }
  void SetPostWrapMode(WrapMode mode) { m_postWrap = mode; }

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Keyframe> m_keys;
  WrapMode m_preWrap = WrapMode::Clamp;
  WrapMode m_postWrap = WrapMode::Clamp;
};

}  // namespace engine
