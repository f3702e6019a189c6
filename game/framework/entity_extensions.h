#pragma once
// Chaining helpers on game objects and lists of them: activation with a log line, naming, tags,
// layers (also through the whole tree), parenting and lookup of a named descendant.
#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"

namespace Zestkit::Extensions {

using engine::SceneObject;

struct EntityTransformExtensions {
  static SceneObject* ResetLocal(SceneObject* entity);
};

struct EntitySetExtensions {
  // Logs "<name>::Set Active::True|False", then activates or deactivates.
  static SceneObject* SetActiveState(SceneObject* entity, bool value);
  static SceneObject* SetTag(SceneObject* entity, const std::string& tag);
  static SceneObject* SetName(SceneObject* entity, const std::string& name);
  static SceneObject* SetFlags(SceneObject* entity, engine::HideFlags flags) {
    entity->hideFlags = flags;
    return entity;
  }
  // World placement is kept.
  static SceneObject* SetParent(SceneObject* entity, engine::Transform* parent);
  static SceneObject* SetLayer(SceneObject* entity, int layer);
  // An unknown layer name is logged and changes nothing.
  static SceneObject* SetLayer(SceneObject* entity, const std::string& layerName);
  // The object and all its descendants, inactive ones included.
  static SceneObject* SetLayerHierarchy(SceneObject* entity, int layer);
  static SceneObject* SetLayerHierarchy(SceneObject* entity, const std::string& layerName);
};

struct EntityQueryExtensions {
  // Depth first, the object itself first, inactive objects included; nullptr when none matches.
  static SceneObject* FindNamedChild(SceneObject* entity, const std::string& targetName);
};

struct EntityListActiveExtensions {
  using List = std::vector<SceneObject*>;
  static List& ActivateAll(List& list);
  static List& DeactivateAll(List& list);
  static List& SetActiveState(List& list, bool value);
  static List& Activate(List& list, int index);
  static List& Deactivate(List& list, int index);
  // Each object takes the opposite of its own state.
  static List& ToggleActiveState(List& list);
};

}  // namespace Zestkit::Extensions
