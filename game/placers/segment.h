#pragma once
// Segment: marks where a track piece attaches to its predecessor (`start`) and where the next
// piece attaches (`end`).
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/runtime/transform.h"

class Segment : public engine::Script {
 public:
  engine::Ref<engine::Transform> start;
  engine::Ref<engine::Transform> end;

  void Reset() override {}
};

// MidSegment: the stretchable middle piece; `Platform` is the part that is stretched along z.
class MidSegment : public engine::Script {
 public:
  engine::Ref<engine::Transform> Platform;

  // Sets the platform's local z scale.
  void SetLength(float length);
};
