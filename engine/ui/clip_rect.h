#pragma once
// ClipRect: clips the drawing and the pointer hits of everything below it to its rect
// (scroll view viewports).
#include "engine/runtime/component.h"

namespace engine {

class ClipRect : public Script {
 public:
  bool executeAlways() const override { return true; }
};

}  // namespace engine
