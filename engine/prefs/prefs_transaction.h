#pragma once
// PrefsTransaction: one player action, one commit. Saves made while a scope lives (the game's
// per-write saves included) are held back, and the end of the outermost scope commits every
// change as one transaction, so that a crash leaves all of the action or none of it. Scopes nest:
// an inner one joins the outer one. A scope left by an exception puts the cache back as it was
// when the outermost scope opened, so no half action reaches the store later either.
//
//   {
//     engine::PrefsTransaction purchase;
//     MGPrefStore::SetInt("Currency", wallet - price);   // saved at the scope's end,
//     MGPrefStore::SetInt("Car_1_Purchased", 1);          // together with this
//   }
//
// Outside any scope Save commits at once, as before.
#include <functional>

namespace engine {

class PrefsTransaction {
 public:
  PrefsTransaction();
  ~PrefsTransaction();
  PrefsTransaction(const PrefsTransaction&) = delete;
  PrefsTransaction& operator=(const PrefsTransaction&) = delete;

  // True while some scope is open.
  static bool Open();
  // Runs `followUp` once the outermost open scope has committed (at once when none is open), so
  // that what reports an action (an analytics event) never goes out for an action that was not
  // kept. Dropped when the scope is abandoned.
  static void AfterCommit(std::function<void()> followUp);

 private:
  int m_exceptions;
};

}  // namespace engine
