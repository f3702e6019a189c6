/*
 * Checks the audio mixer by sample value, with no need for a sound device. Emitters play clips,
 * mostly of a constant level, Runtime::RunFor advances the mix, and the tests read the captured
 * output at a chosen time, so a volume, a sum or the end of a clip shows up as a plain number. The
 * fixture resets the runtime, selects the null backend and turns capture on before a test plays
 * its first sound.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_tweens.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// A constant-level clip at the mix rate: the offline mix then shows exact sums.
SoundPtr Dc(float level, float seconds, int channels = 1) {
  // At 48 kHz, 0.1 s gives 4800 frames. The vector below needs one value per channel in each
  // frame.
  const int frames = static_cast<int>(seconds * AudioMixer::kSampleRate);
  return Sound::Create("dc", AudioMixer::kSampleRate, channels,
                       std::vector<float>(static_cast<size_t>(frames * channels), level));
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    AudioMixer::UseNullBackend();
    AudioMixer::StartCapture();
  }
  void TearDown() override { Runtime::Reset(); }

  SoundEmitter* MakeSource() { return SceneObject::Create("speaker", nullptr)->Add<SoundEmitter>(); }

  // Left channel of the captured mix at a time in seconds.
  static float LeftAt(float seconds) {
    const auto& c = AudioMixer::captured();
    // The captured mix is interleaved stereo, two floats a frame: 0.025 s is frame 1200 and index
    // 2400. Casting before doubling keeps the index even, and so on the left channel.
    const size_t i = static_cast<size_t>(seconds * AudioMixer::kSampleRate) * 2;
    // NAN fails an EXPECT_NEAR, so a time beyond the capture cannot pass as silence.
    return i < c.size() ? c[i] : NAN;
  }
  static constexpr float kDt = 0.01f;  // 480 frames per step
};

TEST_F(AudioMixerTest, OneShotsOverlapAndSum) {
  SoundEmitter* src = MakeSource();
  src->PlayOneShot(Dc(0.25f, 0.1f));
  Runtime::RunFor(0.05f, kDt);
  // The first clip fills 0 to 0.1 s and this one 0.05 to 0.15 s, so they overlap from 0.05 to 0.1
  // s.
  src->PlayOneShot(Dc(0.25f, 0.1f));
  EXPECT_EQ(AudioMixer::voiceCount(), 2);
  Runtime::RunFor(0.2f, kDt);

  EXPECT_NEAR(LeftAt(0.025f), 0.25f, 1e-6f);  // the first alone
  EXPECT_NEAR(LeftAt(0.075f), 0.50f, 1e-6f);  // both at once
  EXPECT_NEAR(LeftAt(0.125f), 0.25f, 1e-6f);  // the second alone
  EXPECT_NEAR(LeftAt(0.175f), 0.0f, 1e-6f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioMixerTest, MuteSilencesAPlayingSourceAtOnceAndUnmuteRestores) {
  SoundEmitter* src = MakeSource();
  src->clip = Dc(0.5f, 1.0f);
  src->loop = true;
  src->Play();
  src->PlayOneShot(Dc(0.1f, 1.0f));
  Runtime::RunFor(0.1f, kDt);
  EXPECT_NEAR(LeftAt(0.09f), 0.6f, 1e-6f);

  src->mute = true;
  // The size before the run is the index of the first muted sample. The check below is exact, so
  // even a short fade would fail it.
  const size_t mutedFrom = AudioMixer::captured().size();
  Runtime::RunFor(0.1f, kDt);
  const auto& c = AudioMixer::captured();
  ASSERT_GT(c.size(), mutedFrom);
  for (size_t i = mutedFrom; i < c.size(); ++i) ASSERT_EQ(c[i], 0.0f) << "sample " << i;
  EXPECT_TRUE(src->isPlaying()) << "muting silences, it does not stop";

  src->mute = false;
  Runtime::RunFor(0.05f, kDt);
  EXPECT_NEAR(AudioMixer::captured().back(), 0.6f, 1e-6f);
}

TEST_F(AudioMixerTest, VolumeScalesAndMixIsClipped) {
  SoundEmitter* src = MakeSource();
  src->volume = 0.5f;
  // Emitter volume and shot volume multiply: 0.8 * 0.5 * 0.5 = 0.2. The other two shots give 0.9 *
  // 0.5 = 0.45 each, so the sum is 1.1 before clipping.
  src->PlayOneShot(Dc(0.8f, 0.2f), 0.5f);
  src->PlayOneShot(Dc(0.9f, 0.2f));
  src->PlayOneShot(Dc(0.9f, 0.2f));
  Runtime::RunFor(0.05f, kDt);
  EXPECT_NEAR(LeftAt(0.02f), 1.0f, 1e-6f) << "0.2 + 0.45 + 0.45 clips at full scale";
  // Voices already playing follow the emitter's volume, so the sum drops to 0.22.
  src->volume = 0.1f;
  Runtime::RunFor(0.05f, kDt);
  EXPECT_NEAR(LeftAt(0.08f), 0.1f * (0.4f + 0.9f + 0.9f), 1e-5f);
}

TEST_F(AudioMixerTest, PlayRestartsTheMainVoiceAndLoopsUntilStopped) {
  SoundEmitter* src = MakeSource();
  src->clip = Dc(0.3f, 0.05f);
  src->loop = true;
  src->Play();
  src->Play();  // restart, not a second voice
  EXPECT_EQ(AudioMixer::voiceCount(), 1);
  // The time 0.27 s, checked below, falls in the sixth pass of the 0.05 s clip.
  Runtime::RunFor(0.3f, kDt);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(LeftAt(0.27f), 0.3f, 1e-6f) << "looped well past the clip's length";
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  Runtime::RunFor(0.05f, kDt);
  EXPECT_EQ(AudioMixer::captured().back(), 0.0f);
}

TEST_F(AudioMixerTest, ANonLoopingClipEndsAndDisablingOrDestroyingStops) {
  SoundEmitter* a = MakeSource();
  a->clip = Dc(0.2f, 0.05f);
  a->Play();
  Runtime::RunFor(0.1f, kDt);
  EXPECT_FALSE(a->isPlaying());

  a->clip = Dc(0.2f, 1.0f);
  a->Play();
  a->sceneObject()->SetShown(false);
  EXPECT_FALSE(a->isPlaying());
  a->Play();
  EXPECT_FALSE(a->isPlaying()) << "an inactive source plays nothing";

  SoundEmitter* b = MakeSource();
  b->PlayOneShot(Dc(0.2f, 1.0f));
  Object::DestroyNow(b->sceneObject());
  EXPECT_EQ(AudioMixer::voiceCount(), 0);
  Runtime::RunFor(0.05f, kDt);
}

TEST_F(AudioMixerTest, MonoIsSpreadToBothChannelsAndStereoKeepsSides) {
  SoundEmitter* src = MakeSource();
  std::vector<float> lr;
  for (int i = 0; i < AudioMixer::kSampleRate / 10; ++i) {
    lr.push_back(0.1f);
    lr.push_back(-0.2f);
  }
  src->PlayOneShot(Sound::Create("lr", AudioMixer::kSampleRate, 2, lr));
  src->PlayOneShot(Dc(0.05f, 0.1f));
  Runtime::RunFor(0.05f, kDt);
  const auto& c = AudioMixer::captured();
  ASSERT_GE(c.size(), 2u);
  // Index 100 is the left sample of frame 50, 0.1 + 0.05, and index 101 the right one, -0.2 +
  // 0.05.
  EXPECT_NEAR(c[100], 0.15f, 1e-6f);
  EXPECT_NEAR(c[101], -0.15f, 1e-6f);
}

TEST_F(AudioMixerTest, ClipLengthAndResamplingFollowTheClipRate) {
  // 2400 samples at 24 kHz last 0.1 s and have to fill 4800 frames of the mix.
  auto clip = Sound::Create("half-rate", 24000, 1, std::vector<float>(24000 / 10, 0.4f));
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  SoundEmitter* src = MakeSource();
  src->PlayOneShot(clip);
  Runtime::RunFor(0.2f, kDt);
  EXPECT_NEAR(LeftAt(0.05f), 0.4f, 1e-6f);
  EXPECT_NEAR(LeftAt(0.101f), 0.0f, 1e-6f) << "a 24 kHz clip lasts its own length at 48 kHz";
}

TEST_F(AudioMixerTest, UnsupportedClipFormatIsSilentWithAClearError) {
  LogCapture log;
  auto clip = Sound::Create("bad", 48000, 6, std::vector<float>(600, 1.0f));
  EXPECT_TRUE(log.ContainsFragment("Sound 'bad': unsupported format"));
  // Create reports the error but still returns a clip, an empty one, so playing it is allowed and
  // adds nothing.
  EXPECT_EQ(clip->samples(), 0);
  SoundEmitter* src = MakeSource();
  src->PlayOneShot(clip);
  Runtime::RunFor(0.05f, kDt);
  EXPECT_EQ(AudioMixer::captured().back(), 0.0f);
}

TEST_F(AudioMixerTest, AFadeOutLowersTheMixThenStopCanFollow) {
  SoundEmitter* src = MakeSource();
  src->clip = Dc(0.5f, 1.0f);
  src->loop = true;
  src->Play();
  bool stopped = false;
  FadeTo(src, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    src->Stop();
    stopped = true;
  });
  Runtime::RunFor(0.25f, kDt);
  // Halfway through the linear fade the volume is about 0.5 and the level near 0.25. The wide
  // bounds leave room for a step's difference.
  const float mid = AudioMixer::captured().back();
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 0.4f);
  Runtime::RunFor(0.3f, kDt);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(AudioMixer::captured().back(), 0.0f);
}

TEST_F(AudioMixerTest, NonFiniteSamplesAreSilencedNotSpread) {
  SoundEmitter* src = MakeSource();
  src->PlayOneShot(Sound::Create("nan", AudioMixer::kSampleRate, 1, std::vector<float>(4800, NAN)));
  src->PlayOneShot(Dc(0.2f, 0.1f));
  Runtime::RunFor(0.05f, kDt);
  // NaN survives addition, so the bad clip would also spoil the 0.2 clip in the sum if its samples
  // were not silenced.
  for (float x : AudioMixer::captured()) ASSERT_TRUE(std::isfinite(x));
}

TEST_F(AudioMixerTest, OpeningADeviceNeverFails) {
  LogCapture log;
  const bool device = AudioMixer::OpenDevice();
  // Both outcomes are accepted, as the machine may have no sound device. A failed open must fall
  // back to the null backend with a single warning.
  if (!device) {
    EXPECT_STREQ(AudioMixer::backendName(), "null");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
  AudioMixer::UseNullBackend();
  EXPECT_STREQ(AudioMixer::backendName(), "null");
}

}  // namespace
