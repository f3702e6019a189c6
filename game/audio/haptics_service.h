#pragma once
// HapticsService: the game's door to the engine's haptics. It holds the vibration switch
// ("vibration") and drops every pulse while the switch is off.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class HapticsService : public engine::Script {
 public:
  static inline engine::Ref<HapticsService> Instance;

  // The vibration switch: true = haptics on.
  bool IsEnableVibration = true;

  void OnCreate() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  // Flips the switch and stores it.
  void ChangeEnableVibration();

  void LightImpact();
  void MediumImpact();
  void Failure();

  // The same pulses through the service of the scene; with no service they play, as the switch
  // is on until the player turns it off.
  static void Light();
  static void Medium();
  static void Fail();
  static bool vibrationOn();
};
