// Vibration in the browser through navigator.vibrate, where the browser has it (phones running
// Chrome or Firefox; not Safari, not desktops). A pulse is one vibration of its duration; the
// motors' strengths have no equivalent there.
#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/haptics/haptics.h"

namespace engine {

namespace {

// JavaScript bodies: left as written (the C++ formatter would split its operators).
// clang-format off
EM_JS(int, crestrun_can_vibrate, (), { return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, crestrun_vibrate, (int ms), {
  // Browsers refuse vibration before the page was touched; that refusal is not an error.
  try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

class BrowserVibration final : public HapticsBackend {
 public:
  const char* name() const override { return "navigator.vibrate"; }
  void Pulse(HapticKind, const HapticPulse& p) override {
    const float strength = p.low > p.high ? p.low : p.high;
    if (strength <= 0.0f || p.duration <= 0.0f) return;
    crestrun_vibrate(static_cast<int>(p.duration * 1000.0f + 0.5f));
  }
  void StopAll() override { crestrun_vibrate(0); }
};

}  // namespace

std::unique_ptr<HapticsBackend> MakePlatformHapticsBackend(std::string& error) {
  if (!crestrun_can_vibrate()) {
    error = "this browser cannot vibrate";
    return nullptr;
  }
  return std::make_unique<BrowserVibration>();
}

}  // namespace engine
