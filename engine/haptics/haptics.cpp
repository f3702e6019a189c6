/*
 * Plays vibration patterns through one replaceable backend. Play sends pulses without delay
 * straight to the backend and queues the others with a due time, and a Render hook releases those
 * as unscaled time reaches them. Queue, backend and hook flag share one state object, reached
 * through S().
 */
#include "engine/haptics/haptics.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {

std::unique_ptr<HapticsBackend> MakePlatformHapticsBackend(std::string& error);  // haptics_sdl.cpp

namespace {

// Fills the backend slot when there is no device, so the pointer is never null and callers can use
// it unchecked.
class NoHaptics final : public HapticsBackend {
 public:
  const char* name() const override { return "none"; }
  void Pulse(HapticKind, const HapticPulse&) override {}
};

struct Pending {
  HapticKind kind;
  HapticPulse pulse;
  // Absolute time: Time::unscaledTime at the Play call plus the pulse's delay.
  float due;  // unscaled seconds
};

struct HapticsState {
  std::unique_ptr<HapticsBackend> backend = std::make_unique<NoHaptics>();
  std::vector<Pending> pending;
  bool hooked = false;
};

HapticsState& S() {
  static HapticsState s;
  return s;
}

void ReleaseDue() {
  HapticsState& s = S();
  if (s.pending.empty()) return;
  // Released in due order; a pulse never waits longer than one frame.
  std::vector<Pending> due;
  // The small tolerance keeps a rounding error in the float sum from holding a pulse back another
  // frame.
  std::erase_if(s.pending, [&](const Pending& p) {
    if (p.due > Time::unscaledTime + 1e-6f) return false;
    due.push_back(p);
    return true;
  });
  // Overlapping patterns queue out of order: a Failure at 10.0 queues 10.14 and 10.28, and another
  // at 10.1 then adds 10.24. One slow frame can release them together, hence the sort; being
  // stable, it keeps ties in queue order.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (const Pending& p : due) s.backend->Pulse(p.kind, p.pulse);
}

// The flag limits registration to one time; a second Render hook or reset hook would repeat the
// work. The reset hook acts just on the call where before is false.
void EnsureHooked() {
  HapticsState& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Runtime::AddHook(FramePhase::Render, ReleaseDue, -90);
  Runtime::AddResetHook([](bool before) {
    if (before) return;
    HapticsState& st = S();
    st.pending.clear();
    st.backend->StopAll();
    // A recorder belongs to the test that installed it.
    if (dynamic_cast<HapticsRecorder*>(st.backend.get())) st.backend = std::make_unique<NoHaptics>();
  });
}

}  // namespace

void HapticsRecorder::Pulse(HapticKind kind, const HapticPulse& pulse) {
  m_entries.push_back({kind, pulse, Time::unscaledTime});
}

// Counts pulses, not Play calls: one Failure adds three entries once its delayed pulses are
// released.
int HapticsRecorder::Count(HapticKind kind) const {
  return static_cast<int>(
      std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.kind == kind; }));
}

const std::vector<HapticPulse>& Haptics::Pattern(HapticKind kind) {
  // A light tap on the small motor, a firmer knock on both, and three heavy buzzes for a crash.
  static const std::vector<HapticPulse> light{{0.0f, 0.02f, 0.0f, 0.35f}};
  static const std::vector<HapticPulse> medium{{0.0f, 0.04f, 0.45f, 0.6f}};
  // Delays count from the pattern's start, not from the previous pulse: the buzzes run 0 to 0.08,
  // 0.14 to 0.22 and 0.28 to 0.42 seconds.
  static const std::vector<HapticPulse> failure{
      {0.0f, 0.08f, 0.9f, 0.7f}, {0.14f, 0.08f, 0.9f, 0.7f}, {0.28f, 0.14f, 1.0f, 0.8f}};
  switch (kind) {
    case HapticKind::LightImpact: return light;
    case HapticKind::MediumImpact: return medium;
    case HapticKind::Failure: return failure;
  }
  return light;
}

void Haptics::Play(HapticKind kind) {
  EnsureHooked();
  HapticsState& s = S();
  for (const HapticPulse& p : Pattern(kind)) {
    if (p.delay <= 0.0f)
      s.backend->Pulse(kind, p);
    else
      s.pending.push_back({kind, p, Time::unscaledTime + p.delay});
  }
}

void Haptics::LightImpact() { Play(HapticKind::LightImpact); }
void Haptics::MediumImpact() { Play(HapticKind::MediumImpact); }
void Haptics::Failure() { Play(HapticKind::Failure); }

bool Haptics::Initialize() {
  EnsureHooked();
  HapticsState& s = S();
  // The backend is recognized by its name text, so a repeated call returns here without opening
  // the device again.
  if (std::string(s.backend->name()) == "SDL rumble") return true;
  // A test's recorder stays in place even on a machine with a controller plugged in.
  if (dynamic_cast<HapticsRecorder*>(s.backend.get())) return false;
  std::string error;
  auto rumble = MakePlatformHapticsBackend(error);
  if (!rumble) {
    Log::Info("Haptics: " + error + "; haptics are off");
    return false;
  }
  s.backend = std::move(rumble);
  return true;
}

void Haptics::Release() {
  HapticsState& s = S();
  s.pending.clear();
  s.backend->StopAll();
  if (std::string(s.backend->name()) == "SDL rumble") s.backend = std::make_unique<NoHaptics>();
}

HapticsRecorder& Haptics::UseRecorder() {
  EnsureHooked();
  auto rec = std::make_unique<HapticsRecorder>();
  // Taken before the move; moving the unique_ptr does not move the recorder, so the reference
  // stays valid.
  HapticsRecorder& r = *rec;
  S().pending.clear();
  S().backend = std::move(rec);
  return r;
}

void Haptics::UseNone() {
  S().pending.clear();
  S().backend = std::make_unique<NoHaptics>();
}

const char* Haptics::backendName() { return S().backend->name(); }

int Haptics::pendingPulses() { return static_cast<int>(S().pending.size()); }

}  // namespace engine
