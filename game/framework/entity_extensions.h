#pragma once
// Chaining helpers on game objects and lists of them: activation with a log line, naming, tags,
// layers (also through the whole tree), parenting and lookup of a named descendant.
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"

namespace Zestkit::Extensions {

using engine::GameObject;

struct EntityTransformExtensions {
  static GameObject* ResetLocal(GameObject* entity);
};

struct EntitySetExtensions {
  // Logs "<name>::Set Active::True|False", then activates or deactivates.
  static GameObject* SetActiveState(GameObject* entity, bool value);
  static GameObject* SetTag(GameObject* entity, const std::string& tag);
  static GameObject* SetName(GameObject* entity, const std::string& name);
  static GameObject* SetFlags(GameObject* entity, engine::HideFlags flags) {
    entity->hideFlags = flags;
    return entity;
  }
  // World placement is kept.
  static GameObject* SetParent(GameObject* entity, engine::Transform* parent);
  static GameObject* SetLayer(GameObject* entity, int layer);
  // An unknown layer name is logged and changes nothing.
  static GameObject* SetLayer(GameObject* entity, const std::string& layerName);
  // The object and all its descendants, inactive ones included.
  static GameObject* SetLayerHierarchy(GameObject* entity, int layer);
  static GameObject* SetLayerHierarchy(GameObject* entity, const std::string& layerName);
};

struct EntityQueryExtensions {
  // Depth first, the object itself first, inactive objects included; nullptr when none matches.
  static GameObject* FindNamedChild(GameObject* entity, const std::string& targetName);
};

struct EntityListActiveExtensions {
  using List = std::vector<GameObject*>;
  static List& ActivateAll(List& list);
  static List& DeactivateAll(List& list);
  static List& SetActiveState(List& list, bool value);
  static List& Activate(List& list, int index);
  static List& Deactivate(List& list, int index);
  // Each object takes the opposite of its own state.
  static List& ToggleActiveState(List& list);
};

}  // namespace Zestkit::Extensions
