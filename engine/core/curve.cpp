/*
 * Keeps a list of keys sorted by time, with no two at the same time, and evaluates it from the
 * pair of keys around a given time. The constructors and SetKeys establish that order through
 * SortAndDedupe; AddKey and MoveKey keep it by inserting at the lower bound. Evaluate relies on
 * it: it brings an outside time into the keyed span with Wrap, finds the segment by binary search
 * and hands its two keys to Hermite.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void SortAndDedupe(std::vector<Keyframe>& keys) {
  // The sort must be stable, because the pass below takes the last of equal times as the one given
  // last. Times 1, 0, 1 with values a, b, c sort to b, a, c and end as b, c.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // Of equal times keep the last one given: walk backwards so the later key survives.
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (out.empty() || out.back().time != it->time) out.push_back(*it);
  }
  std::reverse(out.begin(), out.end());
  keys = std::move(out);
}

// Maps t into [first, last] by the wrap mode; span > 0.
float Wrap(float t, float first, float span, WrapMode mode) {
  switch (mode) {
    case WrapMode::Clamp: return t < first ? first : first + span;
    case WrapMode::Loop: {
      float u = std::fmod(t - first, span);
      // fmod keeps the sign of its first argument, so a time before the first key needs one span
      // added: with keys over 0..2, -0.5 becomes 1.5.
      if (u < 0) u += span;
      return first + u;
    }
    case WrapMode::PingPong: {
      float u = std::fmod(t - first, 2.0f * span);
      if (u < 0) u += 2.0f * span;
      // The second half of the double period runs backwards: over 0..2, time 3 folds to 1.
      if (u > span) u = 2.0f * span - u;
      return first + u;
    }
  }
  return t;
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  const float dt = b.time - a.time;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // The tangents are slopes per unit of time while s runs from 0 to 1 over the segment, hence the
  // factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) { SortAndDedupe(m_keys); }

Curve::Curve(std::initializer_list<Keyframe> keys) : m_keys(keys) { SortAndDedupe(m_keys); }

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // A single key avoids dividing by a zero time span; valueEnd is then ignored.
  if (timeStart == timeEnd) return Curve({Keyframe(timeStart, valueStart)});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return Curve({Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

Curve Curve::Constant(float timeStart, float timeEnd, float value) {
  return Curve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return Curve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

float Curve::Evaluate(float time) const {
  if (m_keys.empty()) return 0.0f;
  if (m_keys.size() == 1 || std::isnan(time)) return m_keys.front().value;
  const float first = m_keys.front().time, last = m_keys.back().time;
  const float span = last - first;
  if (time < first)
    time = Wrap(time, first, span, m_preWrap);
  else if (time > last)
    time = Wrap(time, first, span, m_postWrap);
  if (time <= first) return m_keys.front().value;
  if (time >= last) return m_keys.back().value;
  // Here time lies strictly between the end keys, so upper is never the first key nor the end of
  // the list, and upper - 1 is valid.
  auto upper =
      std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  return Hermite(*(upper - 1), *upper, time);
}

int Curve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int Curve::AddKey(const Keyframe& key) {
  auto it =
      std::lower_bound(m_keys.begin(), m_keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != m_keys.end() && it->time == key.time) return -1;
  it = m_keys.insert(it, key);
  return static_cast<int>(it - m_keys.begin());
}

int Curve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Erased before the search, so the key cannot collide with its own old time and the returned
  // index counts the list without it.
  m_keys.erase(m_keys.begin() + index);
  auto it =
      std::lower_bound(m_keys.begin(), m_keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != m_keys.end() && it->time == key.time)
    *it = key;  // the moved key replaces the one there
  else
    it = m_keys.insert(it, key);
  return static_cast<int>(it - m_keys.begin());
}

void Curve::RemoveKey(int index) {
  if (index >= 0 && index < length()) m_keys.erase(m_keys.begin() + index);
}

void Curve::SetKeys(std::vector<Keyframe> keys) {
  m_keys = std::move(keys);
  SortAndDedupe(m_keys);
}

}  // namespace engine
