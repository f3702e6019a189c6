/*
 * Keeps the first instance's object alive across scene loads and destroys the object of a later
 * one.
 */
#include "game/flow/scene_keeper.h"

#include "engine/runtime/scene_object.h"

void SceneKeeper::OnCreate() {
  if (Inst && Inst.get() != this) {
    Object::Destroy(sceneObject());
    return;
  }
  Inst = this;
  Object::KeepAcrossLoads(sceneObject());
}

void SceneKeeper::OnDestroyed() {
  if (Inst.get() == this) Inst.reset();
}
