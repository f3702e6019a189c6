// Gamepad rumble through SDL's game controller API.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/haptics/haptics.h"

namespace engine {

namespace {

// Owns the open controller and one initialisation of SDL's controller subsystem; its destructor
// gives back both.
class SdlRumble final : public HapticsBackend {
 public:
  explicit SdlRumble(SDL_GameController* pad) : m_pad(pad) {}
  // The controller is closed first, while its subsystem is still running.
  ~SdlRumble() override {
    SDL_GameControllerClose(m_pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  const char* name() const override { return "SDL rumble"; }
  void Pulse(HapticKind, const HapticPulse& p) override {
    // Clamps a strength to 0..1 and scales it to SDL's 16-bit range: 0.5 becomes 32767.
    auto motor = [](float v) { return static_cast<Uint16>((v < 0 ? 0 : v > 1 ? 1 : v) * 65535.0f); };
    // SDL takes milliseconds; adding 0.5 rounds to the nearest, so 0.14 s becomes 140.
    SDL_GameControllerRumble(m_pad, motor(p.low), motor(p.high), static_cast<Uint32>(p.duration * 1000.0f + 0.5f));
  }
  void StopAll() override { SDL_GameControllerRumble(m_pad, 0, 0, 0); }

 private:
  SDL_GameController* m_pad;
};

}  // namespace

std::unique_ptr<HapticsBackend> MakePlatformHapticsBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no game controller support (") + SDL_GetError() + ")";
    return nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) continue;
    // The new object takes over both the pad and the subsystem, so neither is released on this
    // path.
    if (SDL_GameControllerHasRumble(pad)) return std::make_unique<SdlRumble>(pad);
    SDL_GameControllerClose(pad);
  }
  // Balances the SDL_InitSubSystem call above when no controller is kept.
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  error = "no controller with rumble connected";
  return nullptr;
}

}  // namespace engine
