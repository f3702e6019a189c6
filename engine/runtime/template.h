#pragma once
// Template: a named factory that builds an object tree. Spawn builds
// a fresh copy; root values such as the local scale can be read without instantiating.
#include <functional>
#include <string>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace engine {

class SceneObject;
class Transform;

struct Template {
  std::string name;
  // Builds the tree as a root object in the active scene and returns its root.
  std::function<SceneObject*()> build;
  Vector3 localScale{1, 1, 1};
  Vector3 localPosition;
  Quaternion localRotation;

  bool valid() const { return static_cast<bool>(build); }
};

// Builds a copy of `t` under `parent` with the template's root values.
SceneObject* Spawn(const Template& t, Transform* parent = nullptr);
// Builds a copy at a world position and rotation.
SceneObject* Spawn(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

// Templates registered by name, so that authored data can refer to them.
class TemplateRegistry {
 public:
  static void Register(const Template& t);
  static const Template* Find(const std::string& name);
  static void Clear();
};

}  // namespace engine
