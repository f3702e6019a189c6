/*
 * Turns component events and play calls into AudioMixer voices keyed by this object's address.
 * Disabling or destroying the emitter stops its voices, so the mixer keeps none for a dead
 * emitter.
 */
#include "engine/audio/sound_emitter.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

void SoundEmitter::OnCreate() { AudioMixer::EnsureHooked(); }

void SoundEmitter::OnEnabled() {
  if (playOnAwake && clip) Play();
}

void SoundEmitter::Play() {
  // Ends only the main voice, even when the emitter is not running; one-shots play on.
  AudioMixer::StopVoices(this, true);
  if (!isRunning()) return;
  AudioMixer::StartVoice(this, clip, 1.0f, false);
}

void SoundEmitter::PlayOneShot(const SoundPtr& oneShot, float volumeScale) {
  if (!isRunning()) return;
  AudioMixer::StartVoice(this, oneShot, volumeScale, true);
}

void SoundEmitter::Stop() { AudioMixer::StopVoices(this, false); }

bool SoundEmitter::isPlaying() const { return AudioMixer::HasVoice(this); }

float SoundEmitter::time() const { return static_cast<float>(AudioMixer::MainVoicePosition(this)); }

void SoundEmitter::OnDisabled() { Stop(); }

void SoundEmitter::OnDestroyed() { Stop(); }

}  // namespace engine
