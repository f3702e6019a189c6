/*
 * Shows the wallet as a rolling number: currency news starts a tween, and its ticks go through
 * Write, which keeps m_shown equal to the text. SetMoney kills the tween first, so a late tick
 * cannot overwrite the value it sets.
 */
#include "game/screens/wallet_label.h"

#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/progression/upgrades_manager.h"

engine::Text* WalletLabel::Label() {
  if (!label) label = Get<engine::Text>();
  return label.get();
}

void WalletLabel::OnEnabled() {
  m_currencyChanged = UpgradesManager::CurrencyChanged.Add(this, &WalletLabel::ShowMoney);
}

void WalletLabel::OnDisabled() { m_currencyChanged.End(); }

void WalletLabel::Write(int value) {
  m_shown = value;
  if (engine::Text* text = Label()) text->SetText(std::to_string(value));
}

void WalletLabel::SetMoney(int money) {
  engine::Tweens::Kill(this);
  m_hasValue = true;
  Write(money);
}

void WalletLabel::ShowMoney(int money) {
  if (!m_hasValue) return SetMoney(money);
  if (money == m_shown) return;
  // The new count starts from m_shown: if 150 is on screen when the wallet becomes 300, it runs
  // from 150.
  engine::Tweens::Kill(this);
  engine::Ref<WalletLabel> self = this;
  engine::Tweens::To([self] { return self ? self->m_shown : 0; },
                     [self](int v) {
                       if (WalletLabel* w = self.get()) w->Write(v);
                     },
                     money, kCountSeconds)
      .SetUpdate(true)
      .SetTarget(this);
}
