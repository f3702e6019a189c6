#pragma once
// VehicleSurface: beside a Vehicle; probes the ground material under the car every physics step
// and allows jumping everywhere except on a surface whose material is named "dirt".
#include <memory>
#include <string>

#include "engine/runtime/component.h"

namespace engine {
class Material;
}

class VehicleSurface : public engine::Script {
 public:
  std::shared_ptr<engine::Material> surfaceMaterial;
  std::string surfaceMaterialName;

  void OnPhysicsStep() override;
  // One probe: casts 1.25 units down from the car and updates the sample.
  void SampleSurface();
};
