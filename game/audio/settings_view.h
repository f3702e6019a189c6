#pragma once
// SettingsView: the settings panel, one toggle button for the sound and one for vibration. Its
// icons follow the switches of the audio manager and the haptics service.
#include <memory>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Image;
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

  void OnEnabled() override;

  // Button handlers.
  void ChangeAudio();
  void ChangeVibro();

 private:
  void Refresh();
};
