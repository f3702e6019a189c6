#pragma once
// LinePlacer: props along the segment from startPoint to endPoint, `spaceBetweenObj` metres
// apart, held `RotOffsetRad` metres off the line; a `RotOffsetAng` step winds them round it.
#include <vector>

#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "engine/runtime/transform.h"
#include "game/components/ranges.h"
#include "game/placers/object_placer_base.h"

class LinePlacer : public ObjectPlacerBase {
 public:
  engine::Vector3 MarginsMod;         // metres of random jitter per axis
  FloatRange PlaceRange{0.0f, 1.0f};  // part of the segment that is filled, 0..1
  std::vector<engine::Vector3> OffSetList;
  engine::Ref<engine::Transform> startPoint;
  engine::Ref<engine::Transform> endPoint;
  float spaceBetweenObj = 5.0f;  // metres
  float RotOffsetAng = 0.0f;     // degrees of winding per prop
  float RotOffsetRad = 10.0f;    // metres off the line

  void PlaceObjects() override;
};
