/*
 * Decides when a placer rebuilds, removes its old props and hands templates to the shape classes.
 * During play only creation triggers a build by itself; while editing, the frame check does.
 */
#include "game/placers/object_placer_base.h"

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/framework/list_extensions.h"

using engine::App;

void ObjectPlacerBase::OnCreate() {
  if (App::isPlaying) {
    if (PlaceOnStartGameplay) PlaceObjects();
    return;
  }
  // Runs the editing check at once, so a ticked placer builds on creation.
  OnFrame();
}

void ObjectPlacerBase::OnFrame() {
  if (App::isPlaying) return;
  if (Active || AlwaysActive) {
    // Makes the tick a one-shot; AlwaysActive alone keeps rebuilding.
    Active = false;
    PlaceObjects();
  }
}

void ObjectPlacerBase::PlaceObjects() { ClearObjects(); }

int ObjectPlacerBase::RebuildAll() {
  // Refs: a placer nested in another placer's children goes when the outer one clears.
  std::vector<engine::Ref<ObjectPlacerBase>> placers;
  for (ObjectPlacerBase* p : engine::Object::FindAll<ObjectPlacerBase>(true)) placers.emplace_back(p);
  int rebuilt = 0;
  // A ref reads null once an earlier rebuild has destroyed its placer; such entries are skipped
  // and not counted.
  for (auto& ref : placers)
    if (ObjectPlacerBase* p = ref.get()) {
      p->PlaceObjects();
      ++rebuilt;
    }
  return rebuilt;
}

void ObjectPlacerBase::ClearObjects() {
  // Listed first: each destroy changes the child list.
  std::vector<engine::Ref<engine::SceneObject>> children;
  for (engine::Transform* child : transform()->children()) children.emplace_back(child->sceneObject());
  for (auto& child : children)
    if (engine::SceneObject* go = child.get()) engine::Object::DestroyNow(go);
}

const engine::Template& ObjectPlacerBase::GetTemplate() {
  if (SelectMethod == TemplateSelectionMethod::Random)
    return Zestkit::Extensions::ListGetExtensions::GetRandom(TemplateList);
  const int count = static_cast<int>(TemplateList.size());
  // With 3 templates the picks go 0, 1, 2, 0.
  const engine::Template& t = TemplateList[static_cast<size_t>(objectsCreatedCount % count)];
  ++objectsCreatedCount;
  return t;
}

const engine::Template& ObjectPlacerBase::PickTemplate(int index) {
  if (SelectMethod == TemplateSelectionMethod::Random)
    return Zestkit::Extensions::ListGetExtensions::GetRandom(TemplateList);
  const int count = static_cast<int>(TemplateList.size());
  // Index 4 of 3 entries gives entry 1. The list must not be empty and the index not negative.
  return TemplateList[static_cast<size_t>(index % count)];
}
