#pragma once
// Animation: plays an AnimationClip of transform keys (local position, rotation as Euler angles,
// scale) and colour keys (the object's renderer colour), linearly interpolated between keys.
// Looping clips wrap; ping-pong clips run back and forth; others stop at their last key.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace engine {

class SceneObject;

enum class AnimationWrapMode { Once, Loop, PingPong, ClampForever };

template <class T>
struct AnimationKey {
  float time = 0;  // seconds
  T value{};
};

struct AnimationClip {
  std::string name;
  AnimationWrapMode wrapMode = AnimationWrapMode::Loop;
  std::vector<AnimationKey<Vector3>> localPosition;
  std::vector<AnimationKey<Vector3>> localEulerAngles;
  std::vector<AnimationKey<Vector3>> localScale;
  std::vector<AnimationKey<Color>> color;

  // Time of the last key of any track.
  float length() const;
  static Vector3 Evaluate(const std::vector<AnimationKey<Vector3>>& keys, float t);
  static Color Evaluate(const std::vector<AnimationKey<Color>>& keys, float t);
};

class Animation : public Script {
 public:
  bool executeAlways() const override { return false; }

  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;
  float speed = 1.0f;

  void Play();
  void Stop();  // stays at the current pose
  bool isPlaying() const { return m_playing; }
  float time() const { return m_time; }
  // Applies the clip at time t (seconds, wrapped by the clip's mode) to the object now.
  void Sample(float t);

  void OnFirstFrame() override;
  void OnFrame() override;

  // Colour keys go to the object's mesh or sprite renderer; other modules (UI images) add an
  // applier that returns true when it took the colour.
  using ColorApplier = bool (*)(SceneObject& object, const Color& color);
  static void AddColorApplier(ColorApplier applier);

 private:
  float WrappedTime(float t) const;
  bool m_playing = false;
  bool m_controlled = false;
  float m_time = 0;
};

}  // namespace engine
