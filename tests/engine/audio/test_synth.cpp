/*
 * Renders tones, noise and chords into sample buffers and judges them by measured properties such
 * as zero crossings, peak and the change between neighbouring samples. Most tests pass an envelope
 * of {0, 0, 1, 0}, which holds full gain throughout, so that the envelope does not disturb the
 * measurement.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/synth.h"

using namespace engine;

namespace {

// Counts one rise per cycle, so over a one-second buffer the result is the frequency in hertz. A
// rise at the very first sample has no predecessor and is not counted.
int UpwardZeroCrossings(const std::vector<float>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

TEST(Synth, ToneHasItsFrequencyAndAmplitude) {
  struct Case {
    Waveform wave;
    float hz;
  } cases[] = {{Waveform::Sine, 440}, {Waveform::Square, 220}, {Waveform::Triangle, 330}, {Waveform::Saw, 100}};
  for (const Case& c : cases) {
    SynthBuffer b(1.0f);
    // Start 0 with length -1 fills the whole buffer, which the crossing count relies on.
    b.Tone(c.hz, 0.5f, c.wave, 0, -1, Envelope{0, 0, 1, 0});
    // The tolerance of 1.5 allows for a cycle lost at either end of the buffer.
    EXPECT_NEAR(UpwardZeroCrossings(b.samples()), c.hz, 1.5) << static_cast<int>(c.wave);
    float peak = 0;
    for (float x : b.samples()) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
  }
}

TEST(Synth, EnvelopeShapesAttackSustainAndRelease) {
  // Attack, decay, sustain level and release. In a note of 1 s the release takes up the last 0.2 s
  // instead of following the note: at 0.15 the decay is halfway from 1 to 0.5, giving 0.75, and at
  // 0.9 the release has halved 0.5 to 0.25.
  const Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, gain;
  } cases[] = {{0.0f, 0.0f}, {0.05f, 0.5f}, {0.15f, 0.75f}, {0.5f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0.0f}, {1.1f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(e.GainAt(c.t, 1.0f), c.gain, 1e-5f) << "t=" << c.t;
}

TEST(Synth, NoiseIsReproducibleFromItsSeedAndLowPassSoftensIt) {
  SynthBuffer a(0.2f), b(0.2f), c(0.2f), lp(0.2f);
  a.Noise(0.5f, 7);
  b.Noise(0.5f, 7);
  c.Noise(0.5f, 8);
  // Same level and seed as a, so the two can be compared for the effect of the filter.
  lp.Noise(0.5f, 7, 0, -1, {}, 300.0f);
  EXPECT_EQ(a.samples(), b.samples());
  EXPECT_NE(a.samples(), c.samples());
  // A low-passed signal changes far less from one sample to the next.
  auto roughness = [](const std::vector<float>& s) {
    double d = 0;
    for (size_t i = 1; i < s.size(); ++i) d += std::fabs(s[i] - s[i - 1]);
    return d;
  };
  EXPECT_LT(roughness(lp.samples()), roughness(a.samples()) * 0.3);
}

TEST(Synth, ChordSplitsAmplitudeAndClipIsClampedMono) {
  SynthBuffer b(0.5f);
  // Three square waves with a total amplitude of 3 go beyond full scale, so the clip made from
  // them has to be clamped.
  b.Chord({NoteFrequency(60), NoteFrequency(64), NoteFrequency(67)}, 3.0f, Waveform::Square, 0.1f, 0.2f,
          Envelope{0, 0, 1, 0});
  EXPECT_EQ(b.samples()[100], 0.0f) << "nothing before the chord starts";
  auto clip = b.ToClip("chord");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
  for (float x : clip->data()) ASSERT_LE(std::fabs(x), 1.0f);
  // Twelve notes make an octave, which doubles the frequency: 69 is 440 Hz and 81 is 880 Hz.
  EXPECT_NEAR(NoteFrequency(69), 440.0f, 1e-3f);
  EXPECT_NEAR(NoteFrequency(81), 880.0f, 1e-3f);
}

TEST(Synth, LoopableClipJoinsItsEndToItsStart) {
  // A tone that stops mid-cycle jumps at the seam until it is made loopable.
  SynthBuffer b(1.0f);
  // After 1 s the tone is 0.3 of a cycle into its fourth turn, so it ends near 0.8 * sin(108
  // degrees) = 0.76 while it began at 0.
  b.Tone(3.3f, 0.8f, Waveform::Sine, 0, -1, Envelope{0, 0, 1, 0});
  // Measured first, because MakeLoopable changes the buffer in place.
  const float rawJump = std::fabs(b.samples().back() - b.samples().front());
  b.MakeLoopable(0.1f);
  const auto& s = b.samples();
  // The 0.1 s used for the join is taken off the length.
  EXPECT_NEAR(b.length(), 0.9f, 1e-3f);
  float steepest = 0;
  for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
  EXPECT_GT(rawJump, 0.3f);
  // The step across the seam may be no larger than the steepest step inside the clip, with 1% for
  // rounding.
  EXPECT_LE(std::fabs(s.back() - s.front()), steepest * 1.01f);
}

}  // namespace
