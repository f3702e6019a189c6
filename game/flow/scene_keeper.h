#pragma once
// SceneKeeper: keeps its object across scene loads; a later one destroys its own object.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class SceneKeeper : public engine::Script {
 public:
  static inline engine::Ref<SceneKeeper> Inst;
  bool firstLoad = true;

  void OnCreate() override;
  void OnDestroyed() override;
};
