#pragma once
// MobileControls: on-screen buttons for a Vehicle. Buttons "left", "right", "accelerate" and
// "brake" are held between PressButton and ReleaseButton and drive the car every frame.
#include <map>
#include <string>
#include <string_view>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class Vehicle;

class MobileControls : public engine::Script {
 public:
  engine::Ref<Vehicle> vehicle;
  std::map<std::string, bool, std::less<>> controls;

  void OnCreate() override;
  void OnFrame() override;
  // Unknown button names are ignored.
  void PressButton(std::string_view b);
  void ReleaseButton(std::string_view b);
  void PressJump();
};
