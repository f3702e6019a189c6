/*
 * Keeps the playing voices in one shared state and, in the Render phase, turns elapsed unscaled
 * time into a number of frames to mix. The backend may change that number before Mix resamples the
 * voices, sums them into a block and submits it. A voice that has run out gets its clip set to
 * null, and a sweep at the end of the same pass erases it. Automatic mixing starts once
 * EnsureHooked has run, which StartVoice sees to.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error);  // audio_sdl.cpp

namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  int FramesWanted(int framesDueByClock) override { return framesDueByClock; }
  void Submit(const float* samples, int frames) override {
    if (capturing)
      captured.insert(captured.end(), samples, samples + static_cast<size_t>(frames) * AudioMixer::kChannels);
  }
  bool capturing = false;
  std::vector<float> captured;
};

struct Voice {
  Ref<SoundEmitter> source;
  // Compared as an address and not dereferenced, so a voice can be matched to its emitter whatever
  // `source` returns.
  const SoundEmitter* key;
  SoundPtr clip;
  double position = 0;  // clip frames
  float volumeScale = 1;
  bool oneShot = false;
};

struct MixerState {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  // Non-null exactly while the null backend is installed. It points at what `backend` owns, so the
  // two must change together, and it is declared second because its initialiser reads `backend`.
  NullAudioBackend* null = static_cast<NullAudioBackend*>(backend.get());
  std::vector<Voice> voices;
  std::vector<float> block;
  long long mixedFrames = 0;
  bool hooked = false;
};

MixerState& S() {
  static MixerState s;
  return s;
}

void FrameHook() {
  MixerState& s = S();
  // A running total rather than one frame's share, so rounding errors do not add up: at 0.0101 s
  // it is 485, at 0.0202 s it is 970.
  const auto due =
      static_cast<long long>(std::llround(static_cast<double>(Time::unscaledTime) * AudioMixer::kSampleRate));
  // At most one second is asked for. After a 3 s stall this gives 48000 while mixedFrames moves on
  // by all 144000, so the rest is skipped rather than mixed later.
  const int byClock = static_cast<int>(std::clamp<long long>(due - s.mixedFrames, 0, AudioMixer::kSampleRate));
  s.mixedFrames = std::max(s.mixedFrames, due);
  const int frames = s.backend->FramesWanted(byClock);
  if (frames > 0) AudioMixer::Mix(frames);
}

}  // namespace

void AudioMixer::EnsureHooked() {
  MixerState& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Runtime::AddHook(FramePhase::Render, FrameHook, -100);
  // The installed backend and `hooked` survive a reset, so an open device stays open and the hooks
  // are not added twice.
  Runtime::AddResetHook([](bool before) {
    if (before) return;
    MixerState& st = S();
    st.voices.clear();
    st.mixedFrames = 0;
    if (st.null) {
      st.null->capturing = false;
      st.null->captured.clear();
    }
  });
}

bool AudioMixer::OpenDevice() {
  EnsureHooked();
  MixerState& s = S();
  if (!s.null) return true;
  std::string error;
  auto device = MakeSdlAudioBackend(error);
  if (!device) {
    Log::Warning("Audio: no audio device (" + error + "); using the null backend");
    return false;
  }
  // The assignment destroys the null backend and its captured samples, so `null` must be cleared
  // before anything reads it again.
  s.backend = std::move(device);
  s.null = nullptr;
  Log::Info(std::string("Audio: mixing on the ") + s.backend->name() + " device");
  return true;
}

void AudioMixer::UseNullBackend() {
  EnsureHooked();
  MixerState& s = S();
  if (s.null) return;
  auto null = std::make_unique<NullAudioBackend>();
  // Taken before the move, which leaves the local pointer empty.
  s.null = null.get();
  s.backend = std::move(null);
}

const char* AudioMixer::backendName() { return S().backend->name(); }

void AudioMixer::StartCapture() {
  EnsureHooked();
  if (auto* n = S().null) {
    n->capturing = true;
    n->captured.clear();
  }
}

void AudioMixer::StopCapture() {
  if (auto* n = S().null) n->capturing = false;
}

// The reference is to the live buffer: later mixing can grow it, and replacing the backend ends
// its lifetime.
const std::vector<float>& AudioMixer::captured() {
  static const std::vector<float> none;
  return S().null ? S().null->captured : none;
}

int AudioMixer::voiceCount() { return static_cast<int>(S().voices.size()); }

namespace {

// The voices move on by `frames` as if mixed: one-shots end and loops wrap in the same block.
void Advance(MixerState& s, int frames) {
  for (Voice& v : s.voices) {
    SoundEmitter* src = v.source.get();
    if (!src || !v.clip || v.clip->samples() == 0 || frames <= 0) {
      if (frames > 0) v.clip = nullptr;
      continue;
    }
    const double samples = static_cast<double>(v.clip->samples());
    const double step = static_cast<double>(v.clip->frequency()) / AudioMixer::kSampleRate;
    const bool looping = !v.oneShot && src->loop;
    // Mixing ends a voice in the block in which one of its frames starts at or past the end.
    if (!looping && v.position + step * (frames - 1) >= samples) {
      v.clip = nullptr;
      continue;
    }
    // With step 1, a 100-frame clip given 100 frames starts its last one at 99 and stays, now at
    // position 100; the next block ends it.
    v.position += step * frames;
    if (looping && v.position >= samples) v.position = std::fmod(v.position, samples);
  }
  std::erase_if(s.voices, [](const Voice& v) { return !v.clip; });
}

}  // namespace

void AudioMixer::Mix(int frames) {
  MixerState& s = S();
  // Nobody hears the null backend unless a test captures it: the voices only need to move on.
  if (s.null && !s.null->capturing) {
    Advance(s, frames);
    return;
  }
  // Voices add into the block, so it has to start at zero. Keeping it in the state reuses its
  // memory between calls.
  s.block.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
  for (Voice& v : s.voices) {
    SoundEmitter* src = v.source.get();
    if (!src || !v.clip || v.clip->samples() == 0) {
      v.clip = nullptr;
      continue;
    }
    const Sound& clip = *v.clip;
    // Clip frames per output frame: 0.91875 for a 44100 Hz clip, which keeps its pitch at the
    // mixer's rate.
    const double step = static_cast<double>(clip.frequency()) / kSampleRate;
    const bool looping = !v.oneShot && src->loop;
    // A muted voice still runs the loop below and so keeps its place. volumeScale is not clamped
    // and can lift the gain above 1.
    const float gain = src->mute ? 0.0f : std::clamp(src->volume, 0.0f, 1.0f) * v.volumeScale;
    const bool stereo = clip.channels() == 2;
    for (int f = 0; f < frames; ++f) {
      if (v.position >= clip.samples()) {
        if (!looping) {
          v.clip = nullptr;
          break;
        }
        // The remainder keeps the overshoot, so position 100.5 in a 100-frame loop resumes at 0.5.
        v.position = std::fmod(v.position, static_cast<double>(clip.samples()));
      }
      const float l = clip.Sample(v.position, 0, looping);
      const float r = stereo ? clip.Sample(v.position, 1, looping) : l;
      s.block[static_cast<size_t>(f) * 2] += l * gain;
      s.block[static_cast<size_t>(f) * 2 + 1] += r * gain;
      v.position += step;
    }
  }
  std::erase_if(s.voices, [](const Voice& v) { return !v.clip; });
  // A clip with NaN or infinite samples must not turn the whole mix into noise.
  for (float& x : s.block) x = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
  s.backend->Submit(s.block.data(), frames);
}

// A null clip starts nothing. An earlier main voice of the same source is left playing, so a
// caller that wants a restart must stop it first.
void AudioMixer::StartVoice(SoundEmitter* source, SoundPtr clip, float volumeScale, bool oneShot) {
  EnsureHooked();
  if (!clip) return;
  S().voices.push_back({Ref<SoundEmitter>(source), source, std::move(clip), 0.0, volumeScale, oneShot});
}

void AudioMixer::StopVoices(SoundEmitter* source, bool mainOnly) {
  std::erase_if(S().voices, [&](const Voice& v) { return v.key == source && (!mainOnly || !v.oneShot); });
}

bool AudioMixer::HasVoice(const SoundEmitter* source) {
  for (const Voice& v : S().voices)
    if (v.key == source) return true;
  return false;
}

double AudioMixer::MainVoicePosition(const SoundEmitter* source) {
  for (const Voice& v : S().voices)
    if (v.key == source && !v.oneShot && v.clip) return v.position / v.clip->frequency();
  return 0.0;
}

}  // namespace engine
