#pragma once
// IInitializable components take part in an explicit initialisation pass over an object tree,
// for set-up that must run in a known order rather than in the runtime's creation order.
#include "engine/runtime/scene_object.h"

namespace Zestkit::Interfaces {

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

}  // namespace Zestkit::Interfaces

namespace Zestkit::Extensions {

struct EntityInitializeExtensions {
  // Every IInitializable of the object and its active descendants, depth first with the object's
  // own first; each logs "<entity>::Initializing::<type>" (the entity passed in) before its
  // Initialize().
  static engine::SceneObject* InitializeAll(engine::SceneObject* entity);
  // The same over the component's object tree, skipping the calling component itself.
  template <class T>
  static T* InitializeAll(T* component) {
    InitializeTree(component->sceneObject(), component);
    return component;
  }

 private:
  static void InitializeTree(engine::SceneObject* entity, const engine::Component* skip);
};

}  // namespace Zestkit::Extensions
