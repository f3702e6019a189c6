#pragma once
// Frame-rate readouts: a smoothed frame time shown as "60fps" over "[16.7ms]". FramerateDisplay
// falls back to its own label; FPSCounter shows only on the label it is given.
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

class FramerateDisplay : public engine::Script {
 public:
  engine::Ref<engine::Text> Display;
  float _accumulated = 0.0f;  // smoothed unscaled frame time, seconds

  void OnCreate() override;
  void OnFrame() override;
  void OnLateFrame() override;
};

namespace ZestkitCore::Components::DebugComponents {

class FPSCounter : public engine::Script {
 public:
  engine::Ref<engine::Text> Display;
  float DeltaTime() const { return m_deltaTime; }  // smoothed unscaled frame time, seconds

  void OnFrame() override;
  void OnLateFrame() override;

 private:
  float m_deltaTime = 0.0f;
};

}  // namespace ZestkitCore::Components::DebugComponents

// "60fps\n[16.7ms]" for a frame time in seconds; empty before any time has been measured.
std::string FramerateText(float frameSeconds);
