#pragma once
// PlacerPyramid: Size.y levels of props, each level one prop narrower per side than the one below
// and all centred on the placer.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/vector3_int.h"

class PlacerPyramid : public ObjectPlacerBase {
 public:
  Vector3Int Size{0, 0, 0};
  engine::Vector3 Margins{3, 3, 0};    // metres between neighbours
  engine::Vector3 Offset{0, 0.5f, 0};  // fraction of span plus one template size

  void PlaceObjects() override;
};
