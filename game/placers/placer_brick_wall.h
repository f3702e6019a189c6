#pragma once
// PlacerBrickWall: a running-bond wall of Size metres made of BrickCount bricks per axis. Every
// other row starts and ends with a half brick, so the joints of neighbouring rows are staggered.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/vector3_int.h"

class PlacerBrickWall : public ObjectPlacerBase {
 public:
  engine::Vector3 Size;  // metres
  Vector3Int BrickCount{0, 0, 0};
  engine::Vector3 Offset{0, 0.5f, 0};  // fraction of the wall plus one brick

  void PlaceObjects() override;
};
