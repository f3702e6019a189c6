#pragma once
// Track: prepares imported level geometry by naming convention. On creation, every active object
// of its tree whose name carries "%physics" becomes a physics prop, "%billboard" loses its mesh
// collider, and "%water" loses its mesh collider and its shadows.
#include "engine/runtime/component.h"

class Track : public engine::Script {
 public:
  void OnCreate() override;
};
