#include "engine/ui/fade_group.h"

#include <algorithm>

#include "engine/runtime/scene_object.h"

namespace engine {

namespace {

// Walks the groups from t upwards until one ignores its parents; fn returns false to stop.
template <class F>
void WalkGroups(const Transform* t, F fn) {
  for (; t; t = t->parent()) {
    for (FadeGroup* g : t->sceneObject()->GetAll<FadeGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}

}  // namespace

float FadeGroup::EffectiveAlpha(const Transform* t) {
  float a = 1.0f;
  WalkGroups(t, [&](const FadeGroup& g) {
    a *= std::clamp(g.alpha, 0.0f, 1.0f);
    return true;
  });
  return a;
}

bool FadeGroup::AllowsInteraction(const Transform* t) {
  bool ok = true;
  WalkGroups(t, [&](const FadeGroup& g) { return ok = g.interactable; });
  return ok;
}

bool FadeGroup::AllowsRaycasts(const Transform* t) {
  bool ok = true;
  WalkGroups(t, [&](const FadeGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
