#pragma once
// PowerButton: shows the current power and raises it by a fixed share per upgrade. The power
// starts from the general tuning record's StartPower on the first frame.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

class PowerButton : public engine::Script {
 public:
  float currentPower = 200.0f;
  engine::Ref<engine::Text> text;

  static inline engine::Ref<PowerButton> Inst;

  void OnCreate() override;
  void OnFirstFrame() override;
  // Power × 1.4, rounded to the nearest whole number (halves to even).
  void UpgradePower();

 private:
  void ShowPower();
  float StartPower = 100.0f;
  float PowerUpgradePercent = 0.4f;  // share added per upgrade
};
