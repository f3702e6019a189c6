#include "game/placers/track.h"

#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/game_object.h"
#include "game/components/physics_object.h"

using engine::GameObject;

namespace {

void CollectActive(GameObject* go, std::vector<engine::Ref<GameObject>>& out) {
  if (!go->activeInHierarchy()) return;
  out.emplace_back(go);
  for (engine::Transform* child : go->transform()->children()) CollectActive(child->gameObject(), out);
}

void DisableMeshCollider(GameObject* go) {
  if (auto* collider = go->GetComponent<engine::MeshCollider>()) collider->SetEnabled(false);
}

}  // namespace

void Track::OnCreate() {
  // Listed first: adding physics props changes the objects being walked.
  std::vector<engine::Ref<GameObject>> objects;
  CollectActive(gameObject(), objects);
  for (auto& ref : objects) {
    GameObject* go = ref.get();
    if (!go) continue;
    const std::string& n = go->name();
    if (n.find("%physics") != std::string::npos && !go->GetComponent<PhysicsObject>()) go->AddComponent<PhysicsObject>();
    if (n.find("%billboard") != std::string::npos) DisableMeshCollider(go);
    if (n.find("%water") != std::string::npos) {
      DisableMeshCollider(go);
      if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) renderer->castShadows = false;
    }
  }
}
