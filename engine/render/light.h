#pragma once
// Light: the scene's directional light. It shines along its object's forward axis; the first
// enabled light found is the one used.
#include "engine/core/color.h"
#include "engine/runtime/component.h"

namespace engine {

class Light : public Script {
 public:
  Light();
  ~Light() override;
  bool executeAlways() const override { return true; }
  static Light* active();

  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
};

}  // namespace engine
