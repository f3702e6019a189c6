#include "engine/runtime/template.h"

#include <map>

#include "engine/core/log.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

GameObject* Instantiate(const Template& t, Transform* parent) {
  if (!t.build) {
    Log::Error("Instantiate: template '" + t.name + "' has no build function.");
    return nullptr;
  }
  ConstructionBatch batch;
  GameObject* go = t.build();
  if (!go) return nullptr;
  Transform* tr = go->transform();
  if (parent) tr->SetParent(parent, false);
  tr->SetLocalPositionAndRotation(t.localPosition, t.localRotation);
  tr->SetLocalScale(t.localScale);
  return go;
}

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!t.build) {
    Log::Error("Instantiate: template '" + t.name + "' has no build function.");
    return nullptr;
  }
  ConstructionBatch batch;
  GameObject* go = t.build();
  if (!go) return nullptr;
  Transform* tr = go->transform();
  if (parent) tr->SetParent(parent, false);
  tr->SetLocalScale(t.localScale);
  tr->SetPositionAndRotation(position, rotation);
  return go;
}

namespace {
std::map<std::string, Template>& Templates() {
  static std::map<std::string, Template> templates;
  return templates;
}
}  // namespace

void TemplateRegistry::Register(const Template& t) { Templates()[t.name] = t; }
const Template* TemplateRegistry::Find(const std::string& name) {
  auto it = Templates().find(name);
  return it == Templates().end() ? nullptr : &it->second;
}
void TemplateRegistry::Clear() { Templates().clear(); }

}  // namespace engine
