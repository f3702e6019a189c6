/*
 * Creates scene objects, attaches their components and finds them by name or tag. Creation and
 * attachment set up the object's own links first and then call Runtime, which owns the object and
 * drives the callbacks. Lookups walk the active scene, then the persistent one, and pass over
 * hidden or dying objects.
 */
#include "engine/runtime/scene_object.h"

#include "engine/runtime/runtime.h"

namespace engine {

SceneObject::SceneObject(std::string name, bool rect) : m_name(std::move(name)) {
  std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
  t->m_sceneObject = this;
  // The transform bypasses Attach, so it is marked awoken here and never gets OnCreate.
  t->m_awoken = true;
  m_transform = t.get();
  m_components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
  // The constructor is private, which rules out make_unique; Register takes ownership of the
  // pointer.
  auto* go = new SceneObject(name, false);
  Runtime::Register(go, parent);
  return go;
}

SceneObject* SceneObject::CreateUI(const std::string& name, Transform* parent) {
  auto* go = new SceneObject(name, true);
  Runtime::Register(go, parent);
  return go;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->m_sceneObject = this;
  // Stored before the runtime is told, because OnCreate may run at once and look up components on
  // this object.
  m_components.push_back(std::move(c));
  Runtime::OnComponentAttached(raw);
}

void SceneObject::SetShown(bool active) { Runtime::SetShown(this, active); }

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
  SceneObject* found = nullptr;
  Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
    if (go->shownInTree() && !go->isDestroying() && go->m_tag == tag) {
      found = go;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(const std::string& tag) {
  std::vector<SceneObject*> out;
  Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
    if (go->shownInTree() && !go->isDestroying() && go->m_tag == tag) out.push_back(go);
    return true;
  });
  return out;
}

SceneObject* SceneObject::Find(const std::string& name) {
  SceneObject* found = nullptr;
  Runtime::ForEachObjectInSceneOrder([&](SceneObject* go) {
    if (go->shownInTree() && !go->isDestroying() && go->m_name == name) {
      found = go;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace engine
