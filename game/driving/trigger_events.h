#pragma once
// TriggerEvents: a coin (or other pickup) relay. The first rigid body carrying one of the tags of
// tagMask to enter its trigger volume fires the authored effects, then CoinCollect; the relay's
// object is gone three seconds later. Later contacts are ignored.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/component.h"

class TriggerEvents : public engine::Script {
 public:
  // --- authored ---
  std::vector<std::string> tagMask;
  // Effects wired by the scene, in order.
  std::vector<std::function<void()>> TriggerEnter;

  // Set by the level service; fired after TriggerEnter.
  std::function<void()> CoinCollect;

  void OnTriggerBegin(engine::Collider& other) override;
  bool isTriggered() const { return _isTriggered; }

 private:
  bool _isTriggered = false;
};
