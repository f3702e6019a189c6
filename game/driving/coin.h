#pragma once
// Coin: the visible side of a coin on the track. It spins while waiting; when one of the car's
// trigger relays touches it, it plays a one-second collect animation and switches itself off
// 1.5 s of real time later. It pays nothing itself: the level's coin relays credit the wallet.
#include <functional>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Collider;
}

class Coin : public engine::Script {
 public:
  static constexpr float kSpinSpeed = 30.0f;       // degrees per second about the local up axis
  static constexpr float kCollectTime = 1.0f;      // seconds of the collect animation
  static constexpr float kDeactivateDelay = 1.5f;  // seconds of real time after the contact
  static constexpr float kPopScale = 1.35f;        // of its scale at the contact, at the pop's peak
  static constexpr float kPopTime = 0.12f;         // seconds of the collect animation spent popping

  bool m_isCollected = false;
  engine::Ref<engine::Collider> m_collider;
  // Optional; fired on collection when set.
  std::function<void()> CoinCollectAction;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerBegin(engine::Collider& other) override;
};
