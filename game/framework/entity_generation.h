#pragma once
// Creating scene objects: empty objects with an identity local transform, and copies of templates
// that keep the template's name (no suffix), so logs and name lookups find them as authored.
#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"

namespace Zestkit::Utilities {

struct GenerateEntity {
  static engine::SceneObject* Perform();
  static engine::SceneObject* Perform(engine::Transform* parent);
  static engine::SceneObject* Perform(const std::string& name);
  static engine::SceneObject* Perform(const std::string& name, engine::Transform* parent);
};

struct GenerateTransform {
  static engine::Transform* Perform();
  static engine::Transform* Perform(engine::Transform* parent);
  static engine::Transform* Perform(const std::string& name);
  static engine::Transform* Perform(const std::string& name, engine::Transform* parent);
};

struct InstantiateData {
  // Logs "Instantiating::<name>", builds a copy and gives it the template's name.
  static engine::SceneObject* Perform(const engine::Template& original);
  // For data records with a `name` field: a copy that keeps the name.
  template <class T>
  static T Perform(const T& original) {
    LogInstantiating(original.name);
    T copy = original;
    return copy;
  }

 private:
  static void LogInstantiating(const std::string& name);
};

namespace GameUtilities {

struct InstantiateEntity {
  // Logs "Instantiating::<name>" while set.
  static inline bool OutputLog = true;

  static engine::SceneObject* Perform(const engine::Template& original);
  // The copy's component of type T (nullptr when it has none; the copy stays in the scene).
  template <class T>
  static T* AndGet(const engine::Template& original) {
    engine::SceneObject* copy = Perform(original);
    return copy ? copy->Get<T>() : nullptr;
  }
};

}  // namespace GameUtilities
}  // namespace Zestkit::Utilities
