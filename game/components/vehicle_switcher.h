#pragma once
// VehicleSwitcher: one of several cars takes the input and draws its camera on top; "v" passes
// control to the next car.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class Vehicle;

class VehicleSwitcher : public engine::Script {
 public:
  std::vector<engine::Ref<Vehicle>> vehicles;
  int index = 0;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SelectVehicle();
};
