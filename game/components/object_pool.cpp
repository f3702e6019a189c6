/*
 * Hands out hidden objects before building new ones, using two maps joined by instance ID and
 * template name. Spawn records the origin of what it builds, and Despawn looks that up to choose
 * between the idle list and destruction. Templates with the same name share one list.
 */
#include "game/components/object_pool.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {

struct PoolState {
  std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> idle;
  // Which template each live pooled object came from.
  std::map<uint64_t, std::string> origin;
  bool hooked = false;
};

PoolState& S() {
  static PoolState state;
  if (!state.hooked) {
    // Set before the hook is added, so that later calls of S() do not register it again.
    state.hooked = true;
    // The objects go with the scenes on Reset; the bookkeeping must go too.
    engine::Runtime::AddResetHook([](bool before) {
      if (before) {
        S().idle.clear();
        S().origin.clear();
      }
    });
  }
  return state;
}

}  // namespace

engine::SceneObject* ObjectPool::Spawn(const engine::Template& t, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
  PoolState& s = S();
  auto& idle = s.idle[t.name];
  // Takes from the back, so the object despawned last is reused first. A reused object still has
  // its origin entry, so only new ones are recorded below.
  while (!idle.empty()) {
    engine::SceneObject* go = idle.back().get();
    idle.pop_back();
    if (!go || go->isDestroying()) continue;
    go->transform()->SetParent(nullptr, true);
    go->transform()->SetPositionAndRotation(position, rotation);
    go->SetShown(true);
    return go;
  }
  engine::SceneObject* go = engine::Spawn(t, position, rotation);
  if (go) s.origin[go->GetInstanceID()] = t.name;
  return go;
}

void ObjectPool::Despawn(engine::SceneObject* go) {
  if (!go) return;
  PoolState& s = S();
  auto it = s.origin.find(go->GetInstanceID());
  if (it == s.origin.end()) {
    engine::Object::Destroy(go);
    return;
  }
  go->SetShown(false);
  auto& idle = s.idle[it->second];
  // A second Despawn of an idle object must not list it twice, or two later spawns would return
  // the same object.
  for (const auto& ref : idle)
    if (ref.get() == go) return;
  idle.emplace_back(go);
}

int ObjectPool::IdleCount(const std::string& templateName) {
  PoolState& s = S();
  auto it = s.idle.find(templateName);
  if (it == s.idle.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                        [](const auto& r) { return r.get() != nullptr && !r->isDestroying(); }));
}

void ObjectPool::Clear() {
  S().idle.clear();
  S().origin.clear();
}
