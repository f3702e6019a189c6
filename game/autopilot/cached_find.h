#pragma once
// CachedFind: the one component of a type in the loaded scenes, found once and kept until it is
// destroyed (a scene load) or, for activeOnly, switched off. Looking the scene over every frame
// would cost the driver more than the game it plays; a miss is looked for again a few frames on.
#include "engine/runtime/object.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace autopilot {

template <class T>
class CachedFind {
 public:
  explicit CachedFind(bool activeOnly = false) : m_activeOnly(activeOnly) {}

  T* Get() {
    T* found = m_ref.get();
    if (found && m_activeOnly && !found->sceneObject()->shownInTree()) found = nullptr;
    if (!found && engine::Time::frameCount >= m_nextSearch) {
      found = engine::Object::FindFirst<T>(!m_activeOnly);
      m_ref = found;
      m_nextSearch = engine::Time::frameCount + kRetryFrames;
    }
    return found;
  }

 private:
  static constexpr int kRetryFrames = 5;
  engine::Ref<T> m_ref;
  int m_nextSearch = 0;
  bool m_activeOnly;
};

}  // namespace autopilot
