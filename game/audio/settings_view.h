#pragma once
// SettingsView: the settings panel, one toggle for the sound and one for vibration. Its icons
// and switch captions follow the switches of the audio manager and the haptics service, which
// store them; the panel opens over the menu or the pause panel and closes with its own button.
#include <memory>

#include "engine/core/color.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Graphic;
class Image;
class Text;
struct Sprite;
}  // namespace engine

class SettingsView : public engine::Script {
 public:
  engine::Ref<engine::Image> _audio;
  engine::Ref<engine::Image> _vibro;
  std::shared_ptr<engine::Sprite> audioOn;
  std::shared_ptr<engine::Sprite> audioOff;
  std::shared_ptr<engine::Sprite> vibroOn;
  std::shared_ptr<engine::Sprite> vibroOff;
  // Optional: the switches' captions ("ON" / "OFF") and their backgrounds, coloured by state.
  engine::Ref<engine::Text> _audioState;
  engine::Ref<engine::Text> _vibroState;
  engine::Ref<engine::Graphic> _audioSwitch;
  engine::Ref<engine::Graphic> _vibroSwitch;
  engine::Color onColor = engine::Color::white();
  engine::Color offColor = engine::Color::white();

  void OnEnabled() override;

  // Button handlers.
  void ChangeAudio();
  void ChangeVibro();
  void Open();
  void Close();

 private:
  void Refresh();
};
