#pragma once
// RopePlacer: fills the gap between two bodies with LinkCount evenly spaced links, each jointed to
// the one before, and hangs the end body on the last link.
#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "game/placers/object_placer_base.h"

namespace engine {
class RigidBody;
}

class RopePlacer : public ObjectPlacerBase {
 public:
  engine::Ref<engine::RigidBody> StartBody;
  engine::Ref<engine::RigidBody> EndBody;
  int LinkCount = 0;
  engine::Vector3 LinkScale;  // local scale of each link; y is set to the link length, metres
  float LinkSpacing = 0.1f;   // metres between links

  void PlaceObjects() override;
};
