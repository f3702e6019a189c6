#pragma once
// WalletLabel: shows the wallet on a text label of a screen. A change counts to the new value
// over half a second of real time, down on spending as up on earning; the first value shown
// is set at once. While enabled it follows the wallet's own news (UpgradesManager::CurrencyChanged).
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

class WalletLabel : public engine::Script {
 public:
  static constexpr float kCountSeconds = 0.5f;

  engine::Ref<engine::Text> label;  // the label on this object when not set

  // Counts from the value shown to `money`; sets it at once when nothing was shown yet.
  void ShowMoney(int money);
  // Sets the value at once, stopping a count in progress.
  void SetMoney(int money);

  int shown() const { return m_shown; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Text* Label();
  void Write(int value);

  engine::Subscription m_currencyChanged;
  int m_shown = 0;
  bool m_hasValue = false;
};
