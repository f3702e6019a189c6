#include "game/flow/scene_keeper.h"

#include "engine/runtime/game_object.h"

void SceneKeeper::OnCreate() {
  if (Inst && Inst.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  Inst = this;
  Object::DontDestroyOnLoad(gameObject());
}

void SceneKeeper::OnDestroyed() {
  if (Inst.get() == this) Inst.reset();
}
