#pragma once
// Synth: makes the game's clips in code, so no sound files ship. Every generator is
// deterministic: noise comes from a seed of its own, not from the game's Random.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/sound.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

// Attack, decay and release in seconds; sustain a level 0..1 held until the release starts.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.05f;
  // Gain at time t of a sound lasting `length` seconds.
  float GainAt(float t, float length) const;
};

// A block of mono samples being built; the operations chain and end in ToClip.
class SynthBuffer {
 public:
  static constexpr int kRate = 44100;  // frames per second of synthesised clips

  explicit SynthBuffer(float seconds);
  float length() const { return static_cast<float>(m_samples.size()) / kRate; }  // seconds
  std::vector<float>& samples() { return m_samples; }

  // Adds a tone of `frequency` Hz (gliding to `endFrequency` when given) from `start` seconds.
  SynthBuffer& Tone(float frequency, float amplitude, Waveform wave = Waveform::Sine, float start = 0.0f,
                    float duration = -1.0f, const Envelope& env = {}, float endFrequency = -1.0f);
  // Adds several tones at once, each at amplitude / count.
  SynthBuffer& Chord(const std::vector<float>& frequencies, float amplitude, Waveform wave, float start, float duration,
                     const Envelope& env = {});
  // Adds white noise; with a cutoff (Hz) above 0 it is low-pass filtered (one-pole), which gives
  // the rumble of a crowd or a distant explosion.
  SynthBuffer& Noise(float amplitude, uint32_t seed, float start = 0.0f, float duration = -1.0f,
                     const Envelope& env = {}, float lowPassHz = 0.0f);
  // Multiplies the whole buffer by an envelope.
  SynthBuffer& Shape(const Envelope& env);
  // Scales so the loudest sample has the given peak.
  SynthBuffer& Normalize(float peak = 0.9f);
  // Cross-fades the end into the start over `seconds`, so the clip loops without a click.
  SynthBuffer& MakeLoopable(float seconds);

  SoundPtr ToClip(std::string name) const;

 private:
  std::pair<size_t, size_t> Span(float start, float duration) const;
  std::vector<float> m_samples;
};

// Frequency of a note in Hz from its MIDI number (69 = A4 = 440 Hz).
float NoteFrequency(int midiNote);

}  // namespace engine
