/*
 * Builds object trees from templates and keeps a table of templates by name. Both Spawn forms open
 * a batch, let Build run the factory and attach the root, then write the root pose. They differ in
 * whether that pose is local, from the template, or world, from the caller.
 */
#include "engine/runtime/template.h"

#include <map>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

namespace {
// Builds the tree inside one construction batch, so OnCreate runs once the whole copy exists.
SceneObject* Build(const Template& t, Transform* parent, ConstructionBatch&) {
  if (!t.build) {
    Log::Error("Spawn: template '" + t.name + "' has no build function.");
    return nullptr;
  }
  SceneObject* go = t.build();
  if (go && parent) go->transform()->SetParent(parent, false);
  return go;
}
}  // namespace

SceneObject* Spawn(const Template& t, Transform* parent) {
  // Stays open until return, so OnCreate also sees the pose set below.
  ConstructionBatch batch;
  SceneObject* go = Build(t, parent, batch);
  if (!go) return nullptr;
  go->transform()->SetLocalPositionAndRotation(t.localPosition, t.localRotation);
  go->transform()->SetLocalScale(t.localScale);
  return go;
}

SceneObject* Spawn(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  ConstructionBatch batch;
  SceneObject* go = Build(t, parent, batch);
  if (!go) return nullptr;
  go->transform()->SetLocalScale(t.localScale);
  // Needs the parent already set, since the world pose is converted through it.
  go->transform()->SetPositionAndRotation(position, rotation);
  return go;
}

namespace {
std::map<std::string, Template>& Templates() {
  static std::map<std::string, Template> templates;
  return templates;
}
}  // namespace

// Registering a name again overwrites the entry in place, so pointers from Find stay valid and see
// the new values; Clear leaves them dangling.
void TemplateRegistry::Register(const Template& t) { Templates()[t.name] = t; }
const Template* TemplateRegistry::Find(const std::string& name) {
  auto it = Templates().find(name);
  return it == Templates().end() ? nullptr : &it->second;
}
void TemplateRegistry::Clear() { Templates().clear(); }

}  // namespace engine
