#pragma once
// PlacerStacks: a grid of props whose higher layers grow, shrink or twist by a step per layer.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/vector3_int.h"

class PlacerStacks : public ObjectPlacerBase {
 public:
  Vector3Int Size{0, 0, 0};
  engine::Vector3 Margins{3, 3, 0};    // metres between neighbours
  engine::Vector3 MarginsMod;          // metres of random jitter per axis
  engine::Vector3 Offset{0, 0.5f, 0};  // fraction of span plus one template size
  engine::Vector3 ScaleYChange;        // added to the local scale per layer
  engine::Vector3 RotYChange;          // degrees of Euler turn per layer

  void PlaceObjects() override;
};
