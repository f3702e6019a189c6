#pragma once
// ObjectPool: reuses objects built from a template instead of building new ones. Despawned
// objects are deactivated and kept, by template name, until the next spawn of that template; a
// pooled object that was destroyed meanwhile is skipped.
#include <map>
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "engine/runtime/template.h"

namespace engine {
class SceneObject;
}

class ObjectPool {
 public:
  // An idle object of the template, activated and placed, or a new one.
  static engine::SceneObject* Spawn(const engine::Template& t, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
  // Deactivates the object and keeps it for the next spawn of its template. Objects that did not
  // come from the pool are destroyed instead.
  static void Despawn(engine::SceneObject* go);
  // Idle objects kept for the template.
  static int IdleCount(const std::string& templateName);
  static void Clear();
};
