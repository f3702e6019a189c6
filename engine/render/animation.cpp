/*
 * Turns keyed tracks into a pose and colour on the object. OnFrame advances m_time, and Sample
 * wraps it by the clip's mode, evaluates the tracks that have keys and writes the transform and
 * colour. The list of colour appliers is shared by all Animation objects. Play and Stop both set
 * m_controlled, so the automatic start on the first frame does not override a call made before it.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_drawer.h"
#include "engine/render/sprite_drawer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
template <class T, class Lerp>
T EvaluateKeys(const std::vector<AnimationKey<T>>& keys, float t, Lerp lerp) {
  if (keys.empty()) return T{};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Keys must be sorted by time. The two range checks above leave t strictly inside the track, so
  // hi is never the first key or the end and hi - 1 is valid. With keys at 0, 1 and 3 and t = 2,
  // hi is the key at 3, lo the one at 1, and f is 0.5.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey<T>& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 1.0f;
  return lerp(lo->value, hi->value, f);
}
std::vector<Animation::ColorApplier>& Appliers() {
  static std::vector<Animation::ColorApplier> appliers;
  return appliers;
}

template <class T>
float LastKey(const std::vector<AnimationKey<T>>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}
}  // namespace

float AnimationClip::length() const {
  return std::max({LastKey(localPosition), LastKey(localEulerAngles), LastKey(localScale), LastKey(color)});
}

Vector3 AnimationClip::Evaluate(const std::vector<AnimationKey<Vector3>>& keys, float t) {
  return EvaluateKeys(keys, t,
                      [](const Vector3& a, const Vector3& b, float f) { return Vector3::LerpUnclamped(a, b, f); });
}
Color AnimationClip::Evaluate(const std::vector<AnimationKey<Color>>& keys, float t) {
  return EvaluateKeys(keys, t, [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
}

void Animation::AddColorApplier(ColorApplier applier) {
  auto& a = Appliers();
  // A null or already listed applier is ignored, so registering twice is harmless.
  if (applier && std::find(a.begin(), a.end(), applier) == a.end()) a.push_back(applier);
}

void Animation::OnFirstFrame() {
  if (playAutomatically && !m_controlled && clip) Play();
}

void Animation::Play() {
  m_controlled = true;
  m_playing = clip != nullptr;
  m_time = 0;
  if (m_playing) Sample(0);
}

void Animation::Stop() {
  m_controlled = true;
  m_playing = false;
}

float Animation::WrappedTime(float t) const {
  float len = clip ? clip->length() : 0.0f;
  // A clip without keys, or with its keys at time 0, would make fmod divide by zero and yield NaN.
  if (len <= 0) return 0;
  switch (clip->wrapMode) {
    case AnimationWrapMode::Loop: return std::fmod(t, len);
    case AnimationWrapMode::PingPong: {
      // One full cycle is there and back. With len 2 and t 3, m is 3 and the result is 1, on the
      // way back.
      float m = std::fmod(t, 2 * len);
      return m <= len ? m : 2 * len - m;
    }
    case AnimationWrapMode::Once:
    case AnimationWrapMode::ClampForever: return std::min(t, len);
  }
  return t;
}

void Animation::Sample(float t) {
  if (!clip) return;
  float w = WrappedTime(t);
  Transform* tr = transform();
  if (!clip->localPosition.empty()) tr->SetLocalPosition(AnimationClip::Evaluate(clip->localPosition, w));
  if (!clip->localEulerAngles.empty()) tr->SetLocalEulerAngles(AnimationClip::Evaluate(clip->localEulerAngles, w));
  if (!clip->localScale.empty()) tr->SetLocalScale(AnimationClip::Evaluate(clip->localScale, w));
  if (!clip->color.empty()) {
    Color c = AnimationClip::Evaluate(clip->color, w);
    bool taken = false;
    if (auto* mr = Get<MeshDrawer>()) {
      mr->material().color = c;
      taken = true;
    }
    if (auto* sr = Get<SpriteDrawer>()) {
      sr->color = c;
      taken = true;
    }
    // Appliers are tried in the order added until one takes the colour; a mesh or sprite drawer on
    // the object rules them all out.
    for (ColorApplier apply : Appliers())
      if (!taken) taken = apply(*sceneObject(), c);
  }
}

void Animation::OnFrame() {
  if (!m_playing || !clip) return;
  m_time += Time::deltaTime * speed;
  Sample(m_time);
  // Tested after Sample, so the last key's pose is applied before playing ends.
  if (clip->wrapMode == AnimationWrapMode::Once && m_time >= clip->length()) m_playing = false;
}

}  // namespace engine
