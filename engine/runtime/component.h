#pragma once
// Component: something attached to a game object. Script adds `enabled` and the full set of
// lifecycle hooks; every game component derives from Script. Hooks are no-ops by default; see
// frame.h for when each one runs.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/runtime/object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;
struct Collision2D;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  SceneObject* sceneObject() const { return m_sceneObject; }
  Transform* transform() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool HasTag(const std::string& t) const;

  template <class T>
  T* Get() const;
  template <class T>
  std::vector<T*> GetAll() const;
  template <class T>
  T* FindInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* FindInParents() const;

  // Components whose hooks also run in authoring mode. Engine components (colliders, bodies,
  // renderers, cameras, UI) run always; game scripts opt in.
  virtual bool executeAlways() const { return true; }

  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  // These three run for every script each frame or step, so the do-nothing defaults note that
  // they were reached and the runtime stops calling them on that object (an override that wants
  // the default's effect must not call it).
  virtual void OnFrame() { m_defaultHooks |= kDefaultOnFrame; }
  virtual void OnPhysicsStep() { m_defaultHooks |= kDefaultOnPhysicsStep; }
  virtual void OnLateFrame() { m_defaultHooks |= kDefaultOnLateFrame; }
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnTriggerBegin(Collider&) {}
  virtual void OnTriggerHold(Collider&) {}
  virtual void OnTriggerEnd(Collider&) {}
  virtual void OnContactBegin(const Collision&) {}
  virtual void OnContactHold(const Collision&) {}
  virtual void OnContactEnd(const Collision&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  // Called by the authoring tools when a field was edited, and on Reset.
  virtual void OnEdited() {}
  virtual void Reset() {}

  // Whether hooks of this component may run now (authoring mode filters non-executeAlways ones).
  bool HooksAllowed() const;
  virtual bool isRunning() const;
  bool awoken() const { return m_awoken; }

 protected:
  friend class SceneObject;
  friend class Runtime;
  static constexpr unsigned char kDefaultOnFrame = 1, kDefaultOnPhysicsStep = 2, kDefaultOnLateFrame = 4;
  SceneObject* m_sceneObject = nullptr;
  unsigned char m_defaultHooks = 0;  // which of the per-frame hooks this class leaves as defaults
  bool m_awoken = false;
  bool m_enableCalled = false;  // OnEnabled ran and OnDisabled has not yet
};

class Script : public Component {
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool value);
  bool isRunning() const override;
  bool executeAlways() const override { return false; }
  bool started() const { return m_started; }

  // Timed routines (implemented by engine_async; include engine/async/routine.h to use them).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  friend class Runtime;
  friend class SceneObject;
  bool m_enabled = true;
  bool m_started = false;
  bool m_startQueued = false;  // waits in the runtime's list for its first frame
  int m_registryIndex = -1;
  uint64_t m_attachOrder = 0;  // first frames go out in the order scripts were attached
};

// `c` as a T, or null: dynamic_cast<T*>(c), answered by dynamic_cast once per class of
// component and thread. Looking up a component by type (SceneObject::Get and the finds) casts
// every component of an object; a failed dynamic_cast compares type names all the way up the
// class tree, and layout and pointer routing ask it of every rect each frame. A T derived from
// Component is reached by static_cast, which does not compile for a virtual base, so the answer
// for a class holds for each of its objects.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
    if (!c) return nullptr;
    thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
