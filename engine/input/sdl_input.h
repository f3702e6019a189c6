#pragma once
// SdlInput: reads the SDL event queue of the window. The left mouse button becomes touch 0;
// real finger events pass through as further touches. Window resizes update Screen; closing the
// window sets Input::quitRequested. Needs SDL's video subsystem (the window renderer starts it)
// for the mouse and keys; it starts the game-controller subsystem itself and follows pads being
// plugged in and out.
#include <memory>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class SdlInput final : public InputBackend {
 public:
  SdlInput();
  ~SdlInput() override;
  void Poll(InputSample& sample) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
