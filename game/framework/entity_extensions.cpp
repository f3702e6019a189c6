#include "game/framework/entity_extensions.h"

#include "engine/core/log.h"
#include "engine/runtime/layer_mask.h"
#include "game/framework/transform_extensions.h"

namespace Zestkit::Extensions {

GameObject* EntityTransformExtensions::ResetLocal(GameObject* entity) {
  TransformResetExtensions::ResetLocal(entity->transform());
  return entity;
}

GameObject* EntitySetExtensions::SetActiveState(GameObject* entity, bool value) {
  engine::Log::Info(entity->name() + "::Set Active::" + (value ? "True" : "False"));
  entity->SetActive(value);
  return entity;
}
GameObject* EntitySetExtensions::SetTag(GameObject* entity, const std::string& tag) {
  entity->SetTag(tag);
  return entity;
}
GameObject* EntitySetExtensions::SetName(GameObject* entity, const std::string& name) {
  entity->SetName(name);
  return entity;
}
GameObject* EntitySetExtensions::SetParent(GameObject* entity, engine::Transform* parent) {
  entity->transform()->SetParent(parent, true);
  return entity;
}
GameObject* EntitySetExtensions::SetLayer(GameObject* entity, int layer) {
  entity->SetLayer(layer);
  return entity;
}

namespace {
int LayerByName(const std::string& layerName) {
  int layer = engine::LayerMask::NameToLayer(layerName);
  if (layer < 0) engine::Log::Error("Layer::Unknown::" + layerName);
  return layer;
}
void SetLayerTree(GameObject* entity, int layer) {
  entity->SetLayer(layer);
  for (engine::Transform* child : entity->transform()->children()) SetLayerTree(child->gameObject(), layer);
}
}  // namespace

GameObject* EntitySetExtensions::SetLayer(GameObject* entity, const std::string& layerName) {
  int layer = LayerByName(layerName);
  if (layer >= 0) entity->SetLayer(layer);
  return entity;
}
GameObject* EntitySetExtensions::SetLayerHierarchy(GameObject* entity, int layer) {
  SetLayerTree(entity, layer);
  return entity;
}
GameObject* EntitySetExtensions::SetLayerHierarchy(GameObject* entity, const std::string& layerName) {
  int layer = LayerByName(layerName);
  if (layer >= 0) SetLayerTree(entity, layer);
  return entity;
}

GameObject* EntityQueryExtensions::FindNamedChild(GameObject* entity, const std::string& targetName) {
  if (!entity) return nullptr;
  if (entity->name() == targetName) return entity;
  for (engine::Transform* child : entity->transform()->children())
    if (GameObject* found = FindNamedChild(child->gameObject(), targetName)) return found;
  return nullptr;
}

using List = EntityListActiveExtensions::List;

List& EntityListActiveExtensions::ActivateAll(List& list) { return SetActiveState(list, true); }
List& EntityListActiveExtensions::DeactivateAll(List& list) { return SetActiveState(list, false); }
List& EntityListActiveExtensions::SetActiveState(List& list, bool value) {
  for (GameObject* go : list) EntitySetExtensions::SetActiveState(go, value);
  return list;
}
List& EntityListActiveExtensions::Activate(List& list, int index) {
  EntitySetExtensions::SetActiveState(list.at(static_cast<size_t>(index)), true);
  return list;
}
List& EntityListActiveExtensions::Deactivate(List& list, int index) {
  EntitySetExtensions::SetActiveState(list.at(static_cast<size_t>(index)), false);
  return list;
}
List& EntityListActiveExtensions::ToggleActiveState(List& list) {
  for (GameObject* go : list) EntitySetExtensions::SetActiveState(go, !go->activeSelf());
  return list;
}

}  // namespace Zestkit::Extensions
