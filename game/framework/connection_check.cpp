/*
 * Polls a web address from a coroutine and turns the answers into events on a change of state.
 * OnCreate resets the state, and Initialize, called there or by the owner, starts ProbeLoop. The
 * loop sends one request at a time, waits for its answer, hands the verdict to Report and then
 * sleeps.
 */
#include "game/framework/connection_check.h"

#include <memory>
#include <stdexcept>

#include "engine/async/routine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/framework/http_get.h"

namespace Zestkit {

void InternetConnectionCheck::OnCreate() {
  Connected = false;
  m_active = true;
  if (InitializeSelf) Initialize();
}

InternetConnectionCheck& InternetConnectionCheck::Initialize() {
  // Nothing clears m_initialized again, so a call after StopProbing throws too.
  if (m_initialized) throw std::logic_error("InternetConnectionCheck::Already initialized!");
  m_initialized = true;
  if (TargetURL.empty()) engine::Log::Warning("InternetConnectionCheck::No TargetURL set; every probe fails");
  StartRoutine(ProbeLoop(this));
  return *this;
}

std::string InternetConnectionCheck::ProbeAddress() const {
  return TargetURL + "?p=" + std::to_string(engine::Random::Range(1, 100000000));
}

// Connected starts false, so a failed first probe raises nothing; the results true, true, false
// raise ConnectionMade once and then ConnectionBroken once.
void InternetConnectionCheck::Report(bool success) {
  // Handlers still read the previous state.
  if (success && !Connected) ConnectionMade.Raise();
  if (!success && Connected) ConnectionBroken.Raise();
  Connected = success;
}

engine::Routine InternetConnectionCheck::ProbeLoop(engine::Ref<InternetConnectionCheck> self) {
  co_await engine::NextFrame{};
  while (self && self->m_active) {
    // Shared with the request's callback, which may report after this routine was stopped.
    auto outcome = std::make_shared<Net::HttpResult>();
    auto done = std::make_shared<bool>(false);
    if (self->TargetURL.empty()) {
      *done = true;
    } else {
      Net::HttpGet::Send(self->ProbeAddress(), self->RequestTimeout, [outcome, done](const Net::HttpResult& r) {
        *outcome = r;
        *done = true;
      });
    }
    // A named awaitable: g++ 12 mishandles lambdas built inside a co_await operand.
    engine::Until finished{[done] { return *done; }};
    co_await std::move(finished);
    // The wait can span many frames, so self is tested again before its members are used.
    if (!self) co_return;
    self->Report(outcome->finished && outcome->bytesReceived > 0);
    co_await engine::WaitRealtime{self->TestFrequency};
  }
}

}  // namespace Zestkit
