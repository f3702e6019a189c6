#pragma once
// SoundEmitter: plays clips into the mixer. Play() restarts the source's own voice; PlayOneShot
// adds an independent voice, so one-shots overlap each other and the main clip. Volume and mute
// are read by the mixer on every block, so changing them takes effect at once, also for voices
// already playing.
#include "engine/audio/sound.h"
#include "engine/runtime/component.h"

namespace engine {

class SoundEmitter : public Script {
 public:
  SoundPtr clip;
  float volume = 1.0f;  // 0..1 gain applied to every voice of this source
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays the clip whenever the source becomes enabled

  bool executeAlways() const override { return true; }

  void Play();
  void PlayOneShot(const SoundPtr& oneShot, float volumeScale = 1.0f);
  void Stop();  // stops the main voice and every one-shot of this source
  // True while the main voice or any one-shot of this source still sounds.
  bool isPlaying() const;
  // Playback position of the main voice, seconds.
  float time() const;

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
};

}  // namespace engine
