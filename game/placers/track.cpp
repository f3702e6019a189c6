/*
 * Walks the object tree once when the level is created and changes components according to tags
 * found in object names. The tags are tested independently, so one name may carry several.
 */
#include "game/placers/track.h"

#include <vector>

#include "engine/physics/mesh_shape.h"
#include "engine/render/mesh_drawer.h"
#include "engine/runtime/scene_object.h"
#include "game/components/physics_object.h"

using engine::SceneObject;

namespace {

void CollectActive(SceneObject* go, std::vector<engine::Ref<SceneObject>>& out) {
  // A hidden object ends the walk for its whole branch, so tagged children below it stay
  // untouched.
  if (!go->shownInTree()) return;
  out.emplace_back(go);
  for (engine::Transform* child : go->transform()->children()) CollectActive(child->sceneObject(), out);
}

void DisableMeshShape(SceneObject* go) {
  if (auto* collider = go->Get<engine::MeshShape>()) collider->SetEnabled(false);
}

}  // namespace

void Track::OnCreate() {
  // Listed first: adding physics props changes the objects being walked.
  std::vector<engine::Ref<SceneObject>> objects;
  CollectActive(sceneObject(), objects);
  for (auto& ref : objects) {
    SceneObject* go = ref.get();
    // The list holds references, so an entry that no longer resolves is skipped.
    if (!go) continue;
    const std::string& n = go->name();
    // The Get check keeps an object that already has a PhysicsObject from receiving a second one.
    if (n.find("%physics") != std::string::npos && !go->Get<PhysicsObject>()) go->Add<PhysicsObject>();
    if (n.find("%billboard") != std::string::npos) DisableMeshShape(go);
    if (n.find("%water") != std::string::npos) {
      DisableMeshShape(go);
      if (auto* renderer = go->Get<engine::MeshDrawer>()) renderer->castShadows = false;
    }
  }
}
