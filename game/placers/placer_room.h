#pragma once
// PlacerRoom: six slabs (four walls, floor and ceiling) around an inner box of Size metres.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"

class PlacerRoom : public ObjectPlacerBase {
 public:
  engine::Vector3 Size;         // inner size, metres
  float WallsThickness = 5.0f;  // metres
  bool showWalls = true;
  bool showCeil = true;
  bool showFloor = true;

  void PlaceObjects() override;
};
