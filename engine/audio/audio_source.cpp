/*
 * Forwards playback to AudioMixer, which tracks voices by this object's address. Disabling and
 * destroying both stop the voices, so none stays registered for a source that is gone.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

void AudioSource::OnCreate() { AudioMixer::EnsureHooked(); }

void AudioSource::OnEnabled() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  // Stopping comes before the active check, so Play on an inactive source still ends its current
  // voice.
  AudioMixer::StopVoices(this, true);
  if (!isActiveAndEnabled()) return;
  AudioMixer::StartVoice(this, clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  AudioMixer::StartVoice(this, oneShot, volumeScale, true);
}

void AudioSource::Stop() { AudioMixer::StopVoices(this, false); }

bool AudioSource::isPlaying() const { return AudioMixer::HasVoice(this); }

float AudioSource::time() const { return static_cast<float>(AudioMixer::MainVoicePosition(this)); }

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() { Stop(); }

}  // namespace engine
