#include "game/framework/initializable.h"

#include "engine/core/log.h"
#include "game/framework/type_name.h"

namespace Zestkit::Extensions {

engine::SceneObject* EntityInitializeExtensions::InitializeAll(engine::SceneObject* entity) {
  InitializeTree(entity, nullptr);
  return entity;
}

void EntityInitializeExtensions::InitializeTree(engine::SceneObject* entity, const engine::Component* skip) {
  // Collected first: an Initialize() that adds components or children must not disturb the walk.
  std::vector<engine::Component*> found = entity->FindAllInChildren<engine::Component>(false);
  for (engine::Component* c : found) {
    if (c == skip) continue;
    auto* init = dynamic_cast<Interfaces::IInitializable*>(c);
    if (!init) continue;
    engine::Log::Info(entity->name() + "::Initializing::" + TypeNameOf(*c));
    init->Initialize();
  }
}

}  // namespace Zestkit::Extensions
