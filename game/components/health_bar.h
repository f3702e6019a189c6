#pragma once
// HealthBar: shows a 0..1 value by scaling its fill rectangle along x.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class RectTransform;
}

class HealthBar : public engine::Script {
 public:
  engine::Ref<engine::RectTransform> fill;
  float Health = 1.0f;  // kept in 0..1

  void OnFrame() override;
};
