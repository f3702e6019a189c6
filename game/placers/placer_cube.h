#pragma once
// PlacerCube: a box of props, Size.x × Size.y × Size.z, `Margins` apart and centred on the placer.
// Odd z layers can be shifted, every prop can be pushed on by a running offset and jittered.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/vector3_int.h"

class PlacerCube : public ObjectPlacerBase {
 public:
  Vector3Int Size{0, 0, 0};
  engine::Vector3 Margins{3, 3, 0};    // metres between neighbours
  engine::Vector3 MarginsMod;          // metres of random jitter per axis
  engine::Vector3 Offset{0, 0.5f, 0};  // fraction of span plus one template size
  engine::Vector3 ObjScale{1, 1, 1};
  engine::Vector3 AlternatingOffset;  // metres, added on odd z layers
  engine::Vector3 ConstantOffset;     // metres, times the prop's running number

  void PlaceObjects() override;
};
