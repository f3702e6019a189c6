#pragma once
// SceneObject: a named node of a scene with a transform and a list of components. Created with
// SceneObject::Create (owned by the active scene); destroyed with Object::Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
 public:
  // Creates an active root object (or a child of `parent`) in the active scene.
  static SceneObject* Create(const std::string& name = "SceneObject", Transform* parent = nullptr);
  // Same, with a RectTransform for UI.
  static SceneObject* CreateUI(const std::string& name, Transform* parent = nullptr);
  // First active object with this tag in scene order.
  static SceneObject* FindWithTag(const std::string& tag);
  static std::vector<SceneObject*> FindAllWithTag(const std::string& tag);
  static SceneObject* Find(const std::string& name);

  ~SceneObject() override;

  const std::string& name() const override { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string t) { m_tag = std::move(t); }
  bool HasTag(const std::string& t) const { return m_tag == t; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    ++s_layerVersion;
  }
  // Counts the layer changes of all objects, so that whoever filters by layer can tell when to
  // look again.
  static uint64_t layerVersion() { return s_layerVersion; }

  void SetShown(bool active);
  bool shownSelf() const { return m_shownSelf; }
  bool shownInTree() const { return m_shownInTree; }

  Transform* transform() const { return m_transform; }
  RectTransform* rectTransform() const { return m_transform ? m_transform->asRect() : nullptr; }
  Scene* scene() const { return m_scene; }

  template <class T, class... A>
  T* Add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* Get() const {
    for (const auto& c : m_components)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->isDestroying()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->isDestroying()) out.push_back(t);
    return out;
  }
  // Depth-first, this object first.
  template <class T>
  T* FindInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_shownInTree) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* child : m_transform->children())
      if (T* t = child->sceneObject()->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* FindInParents() const {
    for (Transform* t = m_transform; t; t = t->parent())
      if (T* c = t->sceneObject()->Get<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_shownInTree) return;
    for (const auto& c : m_components)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->isDestroying()) out.push_back(t);
    for (Transform* child : m_transform->children()) child->sceneObject()->CollectInChildren<T>(out, includeInactive);
  }

 private:
  friend class Runtime;
  friend class Transform;
  SceneObject(std::string name, bool rect);
  void Attach(std::unique_ptr<Component> c);

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  static inline uint64_t s_layerVersion = 0;
  bool m_shownSelf = true;
  bool m_shownInTree = true;
  Transform* m_transform = nullptr;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
};

// --- templates declared on Component and Object ---

template <class T>
T* Component::Get() const {
  return m_sceneObject->Get<T>();
}
template <class T>
std::vector<T*> Component::GetAll() const {
  return m_sceneObject->GetAll<T>();
}
template <class T>
T* Component::FindInChildren(bool includeInactive) const {
  return m_sceneObject->FindInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::FindAllInChildren(bool includeInactive) const {
  return m_sceneObject->FindAllInChildren<T>(includeInactive);
}
template <class T>
T* Component::FindInParents() const {
  return m_sceneObject->FindInParents<T>();
}

}  // namespace engine

#include "engine/runtime/runtime.h"

namespace engine {

// Type queries walk the whole hierarchy, and game code asks them every frame; the answer is kept
// until the runtime's structure changes. The walk only reads, so its answer belongs to the version
// read before it.
template <class R, class Walk>
R Object::CachedQuery(bool includeInactive, Walk walk) {
  struct Cache {
    uint64_t version = 0;
    R result{};
  };
  static Cache caches[2];
  Cache& cache = caches[includeInactive ? 1 : 0];
  const uint64_t version = Runtime::structureVersion();
  if (cache.version != version) {
    cache.result = walk();
    cache.version = version;
  }
  return cache.result;
}

template <class T>
std::vector<T*> Object::FindAll(bool includeInactive) {
  return CachedQuery<std::vector<T*>>(includeInactive, [includeInactive] {
    std::vector<T*> out;
    Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
      if (!includeInactive && !go->shownInTree()) return true;
      for (const auto& c : go->components()) {
        auto* t = ComponentAs<T>(c.get());
        if (!t || c->isDestroying()) continue;
        if (!includeInactive && !c->isRunning()) continue;
        out.push_back(t);
      }
      return true;
    });
    return out;
  });
}

template <class T>
T* Object::FindFirst(bool includeInactive) {
  return CachedQuery<T*>(includeInactive, [includeInactive] {
    T* found = nullptr;
    Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
      if (!includeInactive && !go->shownInTree()) return true;
      for (const auto& c : go->components()) {
        auto* t = ComponentAs<T>(c.get());
        if (!t || c->isDestroying()) continue;
        if (!includeInactive && !c->isRunning()) continue;
        found = t;
        return false;
      }
      return true;
    });
    return found;
  });
}

}  // namespace engine
