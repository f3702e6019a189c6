/*
 * Builds mono clips by adding generated waves and noise into a float buffer, then shaping, scaling
 * or cross-fading the result. Tone and Noise add to what is there, so layers stack and may pass 1
 * until ToClip clamps them. Span turns seconds into sample ranges for both, and GainAt supplies
 * their loudness over time.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float Wave(Waveform w, double phase) {  // phase in cycles
  const double p = phase - std::floor(phase);
  switch (w) {
    case Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    case Waveform::Square: return p < 0.5 ? 1.0f : -1.0f;
    // Rises from -1 at phase 0 to 1 at 0.5 and falls back, so unlike the sine it does not start at
    // zero.
    case Waveform::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Waveform::Saw: return static_cast<float>(2.0 * p - 1.0);
  }
  return 0.0f;
}

// Steps the caller's state in place. A state of 0 would stay 0 for good.
uint32_t XorShift(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

}  // namespace

// With attack 0.1, decay 0.2 and sustain 0.5, the gain at 0.2 s is halfway through the decay:
// 0.75.
float Envelope::GainAt(float t, float length) const {
  if (t < 0 || t > length) return 0.0f;
  float g;
  if (attack > 0 && t < attack)
    g = t / attack;
  else if (decay > 0 && t < attack + decay)
    g = 1.0f + (sustain - 1.0f) * ((t - attack) / decay);
  else
    g = sustain;
  const float untilEnd = length - t;
  // Multiplying rather than replacing the gain lets a release overlap the attack or decay of a
  // short sound without a jump.
  if (release > 0 && untilEnd < release) g *= untilEnd / release;
  return g;
}

float NoteFrequency(int midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f); }

SynthBuffer::SynthBuffer(float seconds)
    : m_samples(static_cast<size_t>(std::max(0.0f, seconds) * kRate + 0.5f), 0.0f) {}

// Gives a half-open range clipped to the buffer; a negative duration runs to the end. In a 1 s
// buffer, start 0.5 with duration 1 gives 22050 to 44100, and a start past the end gives an empty
// range.
std::pair<size_t, size_t> SynthBuffer::Span(float start, float duration) const {
  const size_t n = m_samples.size();
  const size_t a = std::min(n, static_cast<size_t>(std::max(0.0f, start) * kRate));
  const size_t b = duration < 0 ? n : std::min(n, a + static_cast<size_t>(duration * kRate + 0.5f));
  return {a, b};
}

SynthBuffer& SynthBuffer::Tone(float frequency, float amplitude, Waveform wave, float start, float duration,
                               const Envelope& env, float endFrequency) {
  auto [a, b] = Span(start, duration);
  // Measured after clipping, so the release still finishes inside the buffer when the requested
  // duration does not fit.
  const float len = static_cast<float>(b - a) / kRate;
  const float f1 = endFrequency > 0 ? endFrequency : frequency;
  double phase = 0;
  for (size_t i = a; i < b; ++i) {
    const float t = static_cast<float>(i - a) / kRate;
    const float f = len > 0 ? frequency + (f1 - frequency) * (t / len) : frequency;
    m_samples[i] += amplitude * env.GainAt(t, len) * Wave(wave, phase);
    // Summing the phase step by step keeps the wave continuous while the frequency glides.
    phase += static_cast<double>(f) / kRate;
  }
  return *this;
}

SynthBuffer& SynthBuffer::Chord(const std::vector<float>& frequencies, float amplitude, Waveform wave, float start,
                                float duration, const Envelope& env) {
  if (frequencies.empty()) return *this;
  const float each = amplitude / static_cast<float>(frequencies.size());
  for (float f : frequencies) Tone(f, each, wave, start, duration, env);
  return *this;
}

SynthBuffer& SynthBuffer::Noise(float amplitude, uint32_t seed, float start, float duration, const Envelope& env,
                                float lowPassHz) {
  auto [a, b] = Span(start, duration);
  const float len = static_cast<float>(b - a) / kRate;
  // Seed 0 is replaced because the generator could not leave it.
  uint32_t s = seed ? seed : 0x9E3779B9u;
  // One-pole low-pass: y += k (x - y), k from the cutoff. The gain loss of a low cutoff is made up
  // so the amplitude stays roughly what the caller asked for.
  const float k = lowPassHz > 0 ? 1.0f - std::exp(-static_cast<float>(kTwoPi) * lowPassHz / kRate) : 1.0f;
  // Grows as k shrinks, up to a limit: k = 0.04 gives 5, while k = 0.01 would give 10 and is held
  // at 8.
  const float makeUp = lowPassHz > 0 ? std::min(8.0f, 1.0f / std::sqrt(k)) : 1.0f;
  float y = 0;
  for (size_t i = a; i < b; ++i) {
    const float x = static_cast<float>(XorShift(s)) / 2147483648.0f - 1.0f;
    y += k * (x - y);
    const float t = static_cast<float>(i - a) / kRate;
    m_samples[i] += amplitude * makeUp * env.GainAt(t, len) * y;
  }
  return *this;
}

SynthBuffer& SynthBuffer::Shape(const Envelope& env) {
  const float len = length();
  for (size_t i = 0; i < m_samples.size(); ++i) m_samples[i] *= env.GainAt(static_cast<float>(i) / kRate, len);
  return *this;
}

SynthBuffer& SynthBuffer::Normalize(float peak) {
  float m = 0;
  for (float x : m_samples) m = std::max(m, std::fabs(x));
  // A silent buffer is left alone, which avoids dividing by zero.
  if (m > 0)
    for (float& x : m_samples) x *= peak / m;
  return *this;
}

SynthBuffer& SynthBuffer::MakeLoopable(float seconds) {
  // At most half the buffer, so the faded head and tail cannot overlap. The clip gets shorter: 1 s
  // with a 0.1 s fade keeps 39690 of 44100 samples.
  const size_t n = std::min(m_samples.size() / 2, static_cast<size_t>(seconds * kRate));
  if (n == 0) return *this;
  // The last n samples fade out while the first n fade in on top of them; the tail is then
  // dropped, so the new end flows straight into the start.
  const size_t tail = m_samples.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // At i = 0 this is exactly the old sample at `tail`, the one that used to follow the new last
    // sample.
    m_samples[i] = m_samples[i] * t + m_samples[tail + i] * (1.0f - t);
  }
  m_samples.resize(tail);
  return *this;
}

// Clamps a copy, so the buffer itself keeps its values and can be worked on further.
SoundPtr SynthBuffer::ToClip(std::string name) const {
  std::vector<float> data(m_samples.size());
  std::transform(m_samples.begin(), m_samples.end(), data.begin(), [](float x) { return std::clamp(x, -1.0f, 1.0f); });
  return Sound::Create(std::move(name), kRate, 1, std::move(data));
}

}  // namespace engine
