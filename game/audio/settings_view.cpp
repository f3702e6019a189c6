#include "game/audio/settings_view.h"

#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"

void SettingsView::OnEnabled() { Refresh(); }

void SettingsView::ChangeAudio() {
  if (AudioManager::Instance) AudioManager::Instance->ChangeEnableMute();
  Refresh();
}

void SettingsView::ChangeVibro() {
  if (HapticsService::Instance) HapticsService::Instance->ChangeEnableVibration();
  Refresh();
}

void SettingsView::Refresh() {
  const bool muted = AudioManager::Instance && AudioManager::Instance->IsMute;
  if (_audio) _audio->sprite = muted ? audioOff : audioOn;
  if (_vibro) _vibro->sprite = HapticsService::vibrationOn() ? vibroOn : vibroOff;
}
