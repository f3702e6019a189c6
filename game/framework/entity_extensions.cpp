/*
 * Wraps the setters of scene objects so that each helper returns the object or list it was given
 * and calls can be chained. The list helpers go through the single-object SetActiveState, which
 * gives every object its own log line. Layer names are resolved to a number first, and the same
 * number is then applied to one object or a whole tree. Objects passed in must not be null, except
 * to FindNamedChild.
 */
#include "game/framework/entity_extensions.h"

#include "engine/core/log.h"
#include "engine/runtime/layer_set.h"
#include "game/framework/transform_extensions.h"

namespace Zestkit::Extensions {

SceneObject* EntityTransformExtensions::ResetLocal(SceneObject* entity) {
  TransformResetExtensions::ResetLocal(entity->transform());
  return entity;
}

SceneObject* EntitySetExtensions::SetActiveState(SceneObject* entity, bool value) {
  engine::Log::Info(entity->name() + "::Set Active::" + (value ? "True" : "False"));
  entity->SetShown(value);
  return entity;
}
SceneObject* EntitySetExtensions::SetTag(SceneObject* entity, const std::string& tag) {
  entity->SetTag(tag);
  return entity;
}
SceneObject* EntitySetExtensions::SetName(SceneObject* entity, const std::string& name) {
  entity->SetName(name);
  return entity;
}
SceneObject* EntitySetExtensions::SetParent(SceneObject* entity, engine::Transform* parent) {
  entity->transform()->SetParent(parent, true);
  return entity;
}
SceneObject* EntitySetExtensions::SetLayer(SceneObject* entity, int layer) {
  entity->SetLayer(layer);
  return entity;
}

namespace {
// A negative number marks an unknown name; it is logged here and passed on, so that callers can
// skip the change.
int LayerByName(const std::string& layerName) {
  int layer = engine::LayerSet::NameToLayer(layerName);
  if (layer < 0) engine::Log::Error("Layer::Unknown::" + layerName);
  return layer;
}
void SetLayerTree(SceneObject* entity, int layer) {
  entity->SetLayer(layer);
  for (engine::Transform* child : entity->transform()->children()) SetLayerTree(child->sceneObject(), layer);
}
}  // namespace

SceneObject* EntitySetExtensions::SetLayer(SceneObject* entity, const std::string& layerName) {
  int layer = LayerByName(layerName);
  if (layer >= 0) entity->SetLayer(layer);
  return entity;
}
SceneObject* EntitySetExtensions::SetLayerHierarchy(SceneObject* entity, int layer) {
  SetLayerTree(entity, layer);
  return entity;
}
SceneObject* EntitySetExtensions::SetLayerHierarchy(SceneObject* entity, const std::string& layerName) {
  // The name is resolved once, before the walk, so an unknown one logs a single error and leaves
  // the whole tree untouched.
  int layer = LayerByName(layerName);
  if (layer >= 0) SetLayerTree(entity, layer);
  return entity;
}

// A match deep in an early branch wins over a later sibling: if the children are A and X, and A
// has its own child X, the one under A is returned.
SceneObject* EntityQueryExtensions::FindNamedChild(SceneObject* entity, const std::string& targetName) {
  if (!entity) return nullptr;
  if (entity->name() == targetName) return entity;
  for (engine::Transform* child : entity->transform()->children())
    if (SceneObject* found = FindNamedChild(child->sceneObject(), targetName)) return found;
  return nullptr;
}

using List = EntityListActiveExtensions::List;

List& EntityListActiveExtensions::ActivateAll(List& list) { return SetActiveState(list, true); }
List& EntityListActiveExtensions::DeactivateAll(List& list) { return SetActiveState(list, false); }
List& EntityListActiveExtensions::SetActiveState(List& list, bool value) {
  for (SceneObject* go : list) EntitySetExtensions::SetActiveState(go, value);
  return list;
}
List& EntityListActiveExtensions::Activate(List& list, int index) {
  // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for an
  // index past the end.
  EntitySetExtensions::SetActiveState(list.at(static_cast<size_t>(index)), true);
  return list;
}
List& EntityListActiveExtensions::Deactivate(List& list, int index) {
  EntitySetExtensions::SetActiveState(list.at(static_cast<size_t>(index)), false);
  return list;
}
List& EntityListActiveExtensions::ToggleActiveState(List& list) {
  // The state is read object by object, so shown, hidden, shown becomes hidden, shown, hidden; an
  // object listed twice is flipped twice.
  for (SceneObject* go : list) EntitySetExtensions::SetActiveState(go, !go->shownSelf());
  return list;
}

}  // namespace Zestkit::Extensions
