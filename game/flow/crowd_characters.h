#pragma once
// The finish area's spectators: a group shows one randomly chosen character, optionally turned to
// a look point, and each character starts a randomly chosen animation; at the finish they cheer.
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class RandomCharacterChooser : public engine::Script {
 public:
  // --- authored ---
  engine::Ref<engine::SceneObject> m_startActive;  // the stand-in shown in the authoring tools
  std::vector<engine::Ref<engine::SceneObject>> m_characters;
  engine::Ref<engine::Transform> m_lookPoint;  // optional

  void OnFirstFrame() override;
};

class ChararcterRandomAnimator : public engine::Script {
 public:
  // Animations the animator's "random" parameter chooses between.
  static constexpr int kAnimationCount = 5;
  void OnFirstFrame() override;
};

// CrowdCheer: one spectator's cheer when the car finishes: a few jumps with both arms thrown up
// and waving, for a few seconds, then back to the pose it had. It moves its own object (a holder
// between the character, which the idle motion moves, and the figure) and the figure's arms, by
// transform only, on game time (a pause freezes it; the finish's slow motion slows it too).
class CrowdCheer : public engine::Script {
 public:
  static constexpr float kDuration = 3.2f;    // seconds of cheering
  static constexpr float kMaxDelay = 0.6f;    // seconds: the last spectator starts this late
  static constexpr float kJumpHeight = 0.3f;  // metres
  static constexpr float kJumpsPerSecond = 1.7f;
  static constexpr float kArmRaise = 150.0f;  // degrees from hanging at the sides
  static constexpr float kArmWave = 18.0f;    // degrees either side while raised
  static constexpr float kArmTime = 0.15f;    // seconds to throw the arms up or let them down

  // --- authored ---
  engine::Ref<engine::Transform> armLeft, armRight;  // optional: a figure without arms only jumps

  // Starts the cheer of every shown spectator of the scene, a little apart from one another.
  static void CheerAll();
  // Starts (or restarts) this spectator's cheer after `delay` seconds of game time.
  void Cheer(float delay = 0.0f);
  bool cheering() const { return m_cheering; }

  void OnFrame() override;
  void OnDisabled() override;

 private:
  void Pose(float t);  // t: seconds into the cheer
  void Rest();

  bool m_cheering = false;
  float m_time = 0.0f;  // seconds since Cheer, the delay included
  float m_delay = 0.0f;
  engine::Vector3 m_restPosition;
  engine::Quaternion m_restLeft, m_restRight;
};
