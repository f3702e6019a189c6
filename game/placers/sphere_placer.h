#pragma once
// SpherePlacer: props spread evenly over spheres (a Fibonacci lattice per record).
#include <vector>

#include "engine/reflect/record.h"
#include "game/placers/object_placer_base.h"

struct SpherePlacerData {
  float Rad = 0.0f;  // metres
  int Count = 1000;
  float SizeMod = 10.0f;    // factor on each prop's local scale
  bool RotToCenter = true;  // props face away from the centre

  static void Reflect(engine::RecordFields<SpherePlacerData>& f) {
    ENGINE_FIELD(f, Rad);
    ENGINE_FIELD(f, Count);
    ENGINE_FIELD(f, SizeMod);
    ENGINE_FIELD(f, RotToCenter);
  }
};

class SpherePlacer : public ObjectPlacerBase {
 public:
  std::vector<SpherePlacerData> SphereDataList;

  void PlaceObjects() override;
};
