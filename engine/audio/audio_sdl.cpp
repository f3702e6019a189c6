// The SDL audio device backend. Blocks are queued from the main thread (SDL_QueueAudio), so no
// mixing runs on SDL's audio thread and nothing in the mixer needs a lock.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"

namespace engine {

namespace {

// Queue depth kept on the device, seconds: enough to ride over a slow frame, small enough that a
// one-shot is heard within a few frames of being played.
constexpr float kTargetLatency = 0.08f;

class SdlAudioBackend final : public AudioBackend {
 public:
  explicit SdlAudioBackend(SDL_AudioDeviceID device) : m_device(device) {}
  ~SdlAudioBackend() override {
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "SDL"; }
  int FramesWanted(int) override {
    const int bytesPerFrame = static_cast<int>(sizeof(float)) * AudioMixer::kChannels;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(m_device)) / bytesPerFrame;
    const int target = static_cast<int>(kTargetLatency * AudioMixer::kSampleRate);
    return std::max(0, target - queued);
  }
  void Submit(const float* samples, int frames) override {
    SDL_QueueAudio(m_device, samples, static_cast<Uint32>(frames) * sizeof(float) * AudioMixer::kChannels);
  }

 private:
  SDL_AudioDeviceID m_device;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlAudioBackend>(device);
}

}  // namespace engine
