/*
 * Shows the sound and vibration switches and passes button presses on to the services that own
 * them. The panel keeps no copy of either state: a press flips the service's switch, then Refresh
 * reads it back and redraws icons, captions and colours. With no service present nothing flips,
 * and both switches show as on.
 */
#include "game/audio/settings_view.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"

namespace {
void ShowSwitch(engine::Text* caption, engine::Graphic* back, bool on, const engine::Color& onColor,
                const engine::Color& offColor) {
  if (caption) caption->SetText(on ? "ON" : "OFF");
  if (back) back->color = on ? onColor : offColor;
}
}  // namespace

void SettingsView::OnEnabled() { Refresh(); }

void SettingsView::ChangeAudio() {
  if (AudioManager::Instance) AudioManager::Instance->ChangeEnableMute();
  Refresh();
}

void SettingsView::ChangeVibro() {
  if (HapticsService::Instance) HapticsService::Instance->ChangeEnableVibration();
  Refresh();
}

void SettingsView::Open() {
  sceneObject()->SetShown(true);
  // Redraws even if the panel was already shown.
  Refresh();
}

void SettingsView::Close() { sceneObject()->SetShown(false); }

void SettingsView::Refresh() {
  const bool muted = AudioManager::Instance && AudioManager::Instance->IsMute;
  const bool vibration = HapticsService::vibrationOn();
  if (_audio) _audio->sprite = muted ? audioOff : audioOn;
  if (_vibro) _vibro->sprite = vibration ? vibroOn : vibroOff;
  // IsMute is true when sound is off, so it is inverted here; vibration already means on.
  ShowSwitch(_audioState.get(), _audioSwitch.get(), !muted, onColor, offColor);
  ShowSwitch(_vibroState.get(), _vibroSwitch.get(), vibration, onColor, offColor);
}
