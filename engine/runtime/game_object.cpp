/*
 * Builds game objects and finds them by name or tag, while Runtime handles registration,
 * activation and traversal. Lookups skip objects that are inactive in the hierarchy or being
 * destroyed.
 */
#include "engine/runtime/game_object.h"

#include "engine/runtime/runtime.h"

namespace engine {

// The transform is installed directly instead of through Attach, so OnComponentAttached does not
// run for it and its awoken flag is set by hand. It is always the first component.
GameObject::GameObject(std::string name, bool rect) : m_name(std::move(name)) {
  std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  t->m_gameObject = this;
  t->m_awoken = true;
  m_transform = t.get();
  m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto* go = new GameObject(name, false);
  Runtime::Register(go, parent);
  return go;
}

GameObject* GameObject::CreateUI(const std::string& name, Transform* parent) {
  auto* go = new GameObject(name, true);
  Runtime::Register(go, parent);
  return go;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Taken before the move below leaves c empty.
  Component* raw = c.get();
  // The owner is set before Runtime hears of the component, so code run from that call can already
  // reach its game object.
  raw->m_gameObject = this;
  m_components.push_back(std::move(c));
  Runtime::OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) { Runtime::SetActive(this, active); }

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  Runtime::ForEachObjectInSceneOrder([&](GameObject* go) {
    if (go->activeInHierarchy() && !go->isDestroying() && go->m_tag == tag) {
      found = go;
      // Returning false ends the walk, so the first match in scene order wins.
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Runtime::ForEachObjectInSceneOrder([&](GameObject* go) {
    if (go->activeInHierarchy() && !go->isDestroying() && go->m_tag == tag) out.push_back(go);
    return true;
  });
  return out;
}

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  Runtime::ForEachObjectInSceneOrder([&](GameObject* go) {
    if (go->activeInHierarchy() && !go->isDestroying() && go->m_name == name) {
      found = go;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace engine
