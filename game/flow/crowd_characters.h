#pragma once
// The finish area's spectators: a group shows one randomly chosen character, optionally turned to
// a look point, and each character starts a randomly chosen animation.
#include <vector>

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
