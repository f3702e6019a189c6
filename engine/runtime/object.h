#pragma once
// Object: base of game objects and components. Each object owns a handle that outlives it, so
// a Ref<T> reads null once its target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
template <class T>
class Ref;

// How the authoring tools treat an object: hidden from their lists, not saved, not editable.
// The running game ignores them.
enum class HideFlags : uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

struct ObjectHandle {
  class Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t GetInstanceID() const { return m_instanceId; }
  virtual const std::string& name() const = 0;

  // Destroys obj at the end of the frame, or after `delay` seconds of game time.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys obj now (children first get OnDisabled/OnDestroyed like any destroy).
  static void DestroyNow(Object* obj);
  // Moves obj's root object to the persistent scene that survives scene loads.
  static void KeepAcrossLoads(Object* obj);

  // First active and enabled component of type T in scene order (persistent objects included).
  template <class T>
  static T* FindFirst(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindAll(bool includeInactive = false);

  const std::shared_ptr<ObjectHandle>& handle() const { return m_handle; }
  bool isDestroying() const { return m_destroying; }

  HideFlags hideFlags = HideFlags::None;

 private:
  // The answer of one kind of type query, kept until the runtime's structure changes.
  template <class R, class Walk>
  static R CachedQuery(bool includeInactive, Walk walk);

 protected:
  friend class Runtime;
  friend class SceneObject;
  std::shared_ptr<ObjectHandle> m_handle;
  uint64_t m_instanceId;
  bool m_destroying = false;
};

// Weak handle to a scene object; reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target) {        // NOLINT: implicit like a pointer
    if (target) {
      m_handle = static_cast<const Object*>(target)->handle();
      m_ptr = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const { return (m_handle && m_handle->target) ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }  // NOLINT
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    m_handle.reset();
    m_ptr = nullptr;
  }

 private:
  std::shared_ptr<ObjectHandle> m_handle;
  T* m_ptr = nullptr;
};

}  // namespace engine
