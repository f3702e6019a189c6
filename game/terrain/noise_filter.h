#pragma once
// INoiseFilter: maps a 3D point to one value.
#include "engine/core/vector3.h"

class INoiseFilter {
 public:
  virtual ~INoiseFilter() = default;
  virtual float Evaluate(const engine::Vector3& point) const = 0;
};
