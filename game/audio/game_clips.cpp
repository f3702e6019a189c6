/*
 * Synthesises the game's sounds in code and hands them out by name. Each generator mixes tones,
 * chords or noise into a SynthBuffer, normalises the mix and converts it to a clip. Generators
 * maps names to these functions; Get runs one on the first request for its name and serves the
 * cached clip afterwards. A new sound needs a generator and an entry in that map, under the name
 * the audio table will use.
 */
#include "game/audio/game_clips.h"

#include <functional>
#include <map>
#include <utility>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

using engine::Envelope;
using engine::NoteFrequency;
using engine::SoundPtr;
using engine::SynthBuffer;
using engine::Waveform;

namespace {

SoundPtr FinishLine() {
  // A rising three-note fanfare.
  SynthBuffer b(0.9f);
  const Envelope note{0.01f, 0.08f, 0.6f, 0.12f};
  b.Tone(NoteFrequency(72), 0.5f, Waveform::Square, 0.0f, 0.2f, note);
  // Starts at 0.18 s, just before the first note ends at 0.2 s, so the notes join without a gap.
  // The closing chord ends at 0.86 s, inside the 0.9 s buffer.
  b.Tone(NoteFrequency(76), 0.5f, Waveform::Square, 0.18f, 0.2f, note);
  b.Chord({NoteFrequency(79), NoteFrequency(84)}, 0.6f, Waveform::Square, 0.36f, 0.5f, note);
  return b.Normalize(0.8f).ToClip("finish_line");
}

SoundPtr CrowdStart() {
  // A cheer that swells: filtered noise with a few voices gliding up inside it.
  SynthBuffer b(2.0f);
  b.Noise(0.8f, 11u, 0.0f, 2.0f, Envelope{0.4f, 0.6f, 0.7f, 0.6f}, 1800.0f);
  // Glides from 320 to 520 Hz. Both voices end at 1.5 s, leaving the noise alone for the last half
  // second.
  b.Tone(320.0f, 0.12f, Waveform::Saw, 0.1f, 1.4f, Envelope{0.2f, 0.4f, 0.5f, 0.5f}, 520.0f);
  b.Tone(410.0f, 0.10f, Waveform::Saw, 0.3f, 1.2f, Envelope{0.2f, 0.4f, 0.5f, 0.5f}, 610.0f);
  return b.Normalize(0.8f).ToClip("crowd_start");
}

SoundPtr CrowdLoop() {
  SynthBuffer b(3.0f);
  // Both noise layers span the whole three seconds, so neither leaves a silent stretch where the
  // loop wraps.
  b.Noise(0.6f, 23u, 0.0f, 3.0f, Envelope{0.0f, 0.0f, 1.0f, 0.0f}, 1200.0f);
  b.Noise(0.2f, 29u, 0.0f, 3.0f, Envelope{0.0f, 0.0f, 1.0f, 0.0f}, 3500.0f);
  return b.MakeLoopable(0.25f).Normalize(0.6f).ToClip("crowd_loop");
}

SoundPtr FireWorks() {
  // Three launches, each a whistle followed by a low bang.
  SynthBuffer b(2.4f);
  for (int i = 0; i < 3; ++i) {
    // Launches start at 0, 0.55 and 1.1 s. The last bang begins at 1.45 s and ends at 2.35 s, just
    // inside the 2.4 s buffer; a fourth launch would need a longer one.
    const float t = 0.55f * static_cast<float>(i);
    b.Tone(900.0f, 0.15f, Waveform::Sine, t, 0.35f, Envelope{0.02f, 0.0f, 1.0f, 0.05f}, 1800.0f);
    b.Noise(0.9f, 40u + static_cast<uint32_t>(i), t + 0.35f, 0.9f, Envelope{0.002f, 0.25f, 0.2f, 0.5f}, 600.0f);
  }
  return b.Normalize(0.85f).ToClip("fireworks");
}

SoundPtr BackgroundGame() {
  // Eight seconds of a bright loop: bass on the beat, a chord pad and a short arpeggio.
  constexpr float kBeat = 0.5f;  // seconds, 120 beats per minute
  // Four bars of four beats: 16 * 0.5 = 8 seconds. Changing the bar count means changing this
  // length and the roots too.
  SynthBuffer b(16 * kBeat);
  const int roots[4] = {48, 45, 41, 43};  // C, A, F, G
  for (int bar = 0; bar < 4; ++bar) {
    const float barStart = 4 * kBeat * static_cast<float>(bar);
    const int root = roots[bar];
    // A major triad one octave above the bass: root 48 gives notes 60, 64 and 67.
    b.Chord({NoteFrequency(root + 12), NoteFrequency(root + 16), NoteFrequency(root + 19)}, 0.25f, Waveform::Triangle,
            barStart, 4 * kBeat, Envelope{0.05f, 0.3f, 0.6f, 0.2f});
    for (int beat = 0; beat < 4; ++beat) {
      const float t = barStart + kBeat * static_cast<float>(beat);
      // Sounds for 0.4 s of each 0.5 s beat, so repeated bass notes stay separate.
      b.Tone(NoteFrequency(root), 0.35f, Waveform::Sine, t, kBeat * 0.8f, Envelope{0.005f, 0.1f, 0.5f, 0.1f});
      // Falls on the off-beat, two octaves up, alternating fifth and major third: root 48 gives 79
      // on even beats and 76 on odd ones.
      b.Tone(NoteFrequency(root + 24 + (beat % 2 == 0 ? 7 : 4)), 0.12f, Waveform::Square, t + kBeat * 0.5f,
             kBeat * 0.3f, Envelope{0.005f, 0.05f, 0.4f, 0.05f});
    }
  }
  return b.MakeLoopable(0.05f).Normalize(0.6f).ToClip("background_game");
}

SoundPtr CollectCash() {
  SynthBuffer b(0.25f);
  const Envelope ping{0.002f, 0.05f, 0.4f, 0.08f};
  b.Tone(NoteFrequency(88), 0.5f, Waveform::Sine, 0.0f, 0.08f, ping);
  // Five semitones higher and starting 0.01 s before the first ping ends; it finishes exactly at
  // the buffer's 0.25 s.
  b.Tone(NoteFrequency(93), 0.5f, Waveform::Sine, 0.07f, 0.18f, ping);
  return b.Normalize(0.8f).ToClip("collect_cash");
}

SoundPtr PurchasedCar() {
  SynthBuffer b(0.7f);
  const Envelope note{0.005f, 0.1f, 0.5f, 0.15f};
  b.Chord({NoteFrequency(76), NoteFrequency(79), NoteFrequency(84)}, 0.6f, Waveform::Triangle, 0.0f, 0.25f, note);
  // The same three pitch classes moved up one inversion, overlapping the first chord by 0.03 s.
  b.Chord({NoteFrequency(79), NoteFrequency(84), NoteFrequency(88)}, 0.6f, Waveform::Triangle, 0.22f, 0.45f, note);
  return b.Normalize(0.8f).ToClip("purchased_car");
}

SoundPtr SwapCar() {
  SynthBuffer b(0.3f);
  b.Noise(0.5f, 7u, 0.0f, 0.3f, Envelope{0.05f, 0.1f, 0.3f, 0.1f}, 2500.0f);
  b.Tone(300.0f, 0.3f, Waveform::Sine, 0.0f, 0.3f, Envelope{0.01f, 0.1f, 0.4f, 0.1f}, 700.0f);
  return b.Normalize(0.7f).ToClip("swap_car");
}

SoundPtr UpgradeCar() {
  SynthBuffer b(0.45f);
  // Slides up one octave over the whole clip; the high tone below joins at 0.25 s and ends with
  // it.
  b.Tone(NoteFrequency(60), 0.5f, Waveform::Saw, 0.0f, 0.45f, Envelope{0.01f, 0.15f, 0.5f, 0.15f}, NoteFrequency(72));
  b.Tone(NoteFrequency(84), 0.25f, Waveform::Sine, 0.25f, 0.2f, Envelope{0.005f, 0.05f, 0.5f, 0.1f});
  return b.Normalize(0.8f).ToClip("upgrade_car");
}

const std::map<std::string, std::function<SoundPtr()>, std::less<>>& Generators() {
  // Built on the first call and kept, so the returned reference stays valid. std::less<> allows
  // lookup by string_view without creating a string.
  static const std::map<std::string, std::function<SoundPtr()>, std::less<>> generators = {
      {"finish_line", FinishLine},         {"crowd_start", CrowdStart},
      {"crowd_loop", CrowdLoop},           {"fireworks", FireWorks},
      {"background_game", BackgroundGame}, {"collect_cash", CollectCash},
      {"purchased_car", PurchasedCar},     {"swap_car", SwapCar},
      {"upgrade_car", UpgradeCar},
  };
  return generators;
}

}  // namespace

SoundPtr GameClips::Get(std::string_view name) {
  // Clips are immutable, so one synthesis serves the whole run.
  static std::map<std::string, SoundPtr, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const auto& generators = Generators();
  auto gen = generators.find(name);
  // Unknown names are not cached, so each request for one warns again.
  if (gen == generators.end()) {
    engine::Log::Warning("GameClips: no sound named \"" + std::string(name) + "\"");
    return nullptr;
  }
  SoundPtr clip = gen->second();
  cache.emplace(std::string(name), clip);
  return clip;
}

// Checks the generators rather than the cache, so asking synthesises nothing.
bool GameClips::Has(std::string_view name) { return Generators().contains(name); }

// Names come out in alphabetical order, the map's own order.
std::vector<std::string> GameClips::Names() {
  std::vector<std::string> names;
  for (const auto& [name, gen] : Generators()) names.push_back(name);
  return names;
}
