#pragma once
// Haptics: short vibration pulses for game feedback. A pattern is a list of timed pulses; the
// backend turns each pulse into gamepad rumble (SDL), records it (tests) or drops it. Pulses
// of a pattern after the first are released from a frame hook by unscaled time, so a pause
// menu at time scale 0 still finishes a failure buzz.
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class HapticKind { LightImpact, MediumImpact, Failure };

struct HapticPulse {
  float delay = 0.0f;     // seconds after the pattern starts
  float duration = 0.0f;  // seconds
  float low = 0.0f;       // 0..1 strength of the low-frequency (heavy) motor
  float high = 0.0f;      // 0..1 strength of the high-frequency (light) motor
};

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual const char* name() const = 0;
  virtual void Pulse(HapticKind kind, const HapticPulse& pulse) = 0;
  virtual void StopAll() {}
};

// Records every pulse with the unscaled time it was released at.
class HapticsRecorder final : public HapticsBackend {
 public:
  struct Entry {
    HapticKind kind;
    HapticPulse pulse;
    float time;  // Time::unscaledTime when released, seconds
  };
  const char* name() const override { return "recorder"; }
  void Pulse(HapticKind kind, const HapticPulse& pulse) override;
  const std::vector<Entry>& entries() const { return m_entries; }
  int Count(HapticKind kind) const;
  void Clear() { m_entries.clear(); }

 private:
  std::vector<Entry> m_entries;
};

class Haptics {
 public:
  static void LightImpact();
  static void MediumImpact();
  static void Failure();
  static void Play(HapticKind kind);

  static const std::vector<HapticPulse>& Pattern(HapticKind kind);

  // Opens the first connected game controller with rumble; without one, the "none" backend
  // stays. An installed recorder is kept. Returns whether a controller is in use.
  static bool Initialize();
  // Stops pending pulses and releases the controller.
  static void Release();
  // Installs a recorder (tests) and returns it; it lives until the next backend change or Reset.
  static HapticsRecorder& UseRecorder();
  static void UseNone();
  static const char* backendName();
  static int pendingPulses();
};

}  // namespace engine
