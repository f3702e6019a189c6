#pragma once
// InternetConnectionCheck: watches whether the device reaches the internet by sending a GET to
// TargetURL every TestFrequency seconds of real time, and raises ConnectionMade or
// ConnectionBroken when the state changes. A probe succeeds when the request finished and
// returned at least one byte. TargetURL has no built-in host: the scene or the game's settings
// give it, and probing starts only on Initialize (or on creation with InitializeSelf).
#include <string>

#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Routine;
}

namespace Zestkit {

class InternetConnectionCheck : public engine::Script {
 public:
  float TestFrequency = 5.0f;    // seconds of real time between the end of a probe and the next
  std::string TargetURL;         // base address of the probe, from settings; empty probes fail
  float RequestTimeout = 10.0f;  // seconds before a probe counts as failed
  bool InitializeSelf = false;
  bool Connected = false;
  engine::Channel<> ConnectionMade;
  engine::Channel<> ConnectionBroken;

  bool Initialized() const { return m_initialized; }
  bool Active() const { return m_active; }
  // Ends the loop after the probe in flight (it also ends with the component's object).
  void StopProbing() { m_active = false; }

  // Starts probing; a second call throws std::logic_error("InternetConnectionCheck::Already
  // initialized!").
  InternetConnectionCheck& Initialize();
  // TargetURL + "?p=" + a fresh random number from 1 to 99 999 999, so no cache answers.
  std::string ProbeAddress() const;

  void OnCreate() override;

 private:
  static engine::Routine ProbeLoop(engine::Ref<InternetConnectionCheck> self);
  void Report(bool success);

  bool m_initialized = false;
  bool m_active = false;
};

}  // namespace Zestkit
