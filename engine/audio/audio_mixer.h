#pragma once
// AudioMixer: mixes every playing voice into 32-bit float stereo at a fixed rate, once per frame
// on the main thread, and hands the block to a backend. The device backend queues it on the SDL
// audio device; the null backend discards it or, while a capture runs, appends it to a buffer
// that tests inspect. The mixed amount follows unscaled time, so game slow-motion does not bend
// pitch or pause music.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound.h"

namespace engine {

class SoundEmitter;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Frames to mix now. framesDueByClock is what unscaled time says is due since the last mix; a
  // device may ask for more or fewer to keep its queue at a steady depth.
  virtual int FramesWanted(int framesDueByClock) = 0;
  virtual void Submit(const float* interleavedStereo, int frames) = 0;
};

class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;  // frames per second of the mix
  static constexpr int kChannels = 2;

  // Opens the default audio device; with none available, keeps the null backend and logs one
  // line. Returns whether a device is in use.
  static bool OpenDevice();
  static void UseNullBackend();
  static const char* backendName();

  // Captures what the null backend mixes, from now on (tests).
  static void StartCapture();
  static void StopCapture();
  static const std::vector<float>& captured();  // interleaved stereo frames

  // Mixes `frames` frames now (the frame hook does this by itself; tests may drive it directly).
  static void Mix(int frames);

  static int voiceCount();

  // Used by SoundEmitter.
  static void StartVoice(SoundEmitter* source, SoundPtr clip, float volumeScale, bool oneShot);
  static void StopVoices(SoundEmitter* source, bool mainOnly);
  static bool HasVoice(const SoundEmitter* source);
  static double MainVoicePosition(const SoundEmitter* source);  // seconds
  static void EnsureHooked();
};

}  // namespace engine
