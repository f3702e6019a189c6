// The game driven by the built-in driver on the first shipped level. Headless without rendering:
// simulated seconds of the drive per wall second (goal: at least 500x; the whole ten-level
// run with menus and loads is bench_session's). Rendered offscreen at
// 720x1280 and 1280x720, at high and at low quality: the median and 99th-percentile frame of the
// drive (goal: a median under 16.7 ms at high quality; low under 60 % of high), and at high
// quality with multisampling forced where the device chose the edge filter. Each prints its
// figures and the ratio to its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "game/autopilot/autopilot.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"

namespace {

constexpr float kFrame = 0.02f;       // seconds per frame, one physics step
constexpr double kSpeedGoal = 500.0;  // simulated seconds per wall second
constexpr double kFrameGoalMs = 1000.0 / 60.0;

using Clock = std::chrono::steady_clock;

struct Level {
  engine::ScriptedInput* input = nullptr;
  std::unique_ptr<autopilot::Autopilot> driver;

  void Step() {
    driver->BeforeFrame();
    engine::Runtime::Step(kFrame);
  }
};

// Level 1 on a fresh store, stepped until the driver is on the road.
bool StartDrive(Level& level, int width, int height) {
  session::StartQuietGame();
  level.input = session::OpenFirstLevel(engine::Assets::Root() / "levels", width, height);
  if (!level.input) return false;
  level.driver = std::make_unique<autopilot::Autopilot>(*level.input);
  for (int i = 0; i < 600 && level.driver->phase() != autopilot::Autopilot::Phase::Driving; ++i) level.Step();
  return level.driver->phase() == autopilot::Autopilot::Phase::Driving;
}

void Finish() {
  engine::Input::SetBackend(nullptr);
  engine::Runtime::Reset();
  MGPCore::Shutdown();
}

// CPU seconds of this process: a busy machine stretches the wall clock, not this.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_HeadlessDrive(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0, cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    Level level;
    if (!StartDrive(level, 720, 1280)) {
      state.SkipWithError("the drive did not start");
      break;
    }
    // As the game runs headless: no frames are built for a screen nobody sees.
    engine::Renderer::SetBuildFramesWithoutDevice(false);
    state.ResumeTiming();
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    int frames = 0;
    while (level.driver->phase() == autopilot::Autopilot::Phase::Driving && frames < 60 * 50) {
      level.Step();
      ++frames;
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += CpuSeconds() - cpuStart;
    simulated += frames * kFrame;
    state.PauseTiming();
    Finish();
    state.ResumeTiming();
  }
  const double ratio = wall > 0 ? simulated / wall : 0.0;
  state.counters["sim_per_wall"] = ratio;
  state.counters["ratio_to_goal"] = ratio / kSpeedGoal;
  std::printf("headless drive: %.0fx real time, %.0fx per CPU second (goal %.0fx): %.2f of the goal\n", ratio,
              cpu > 0 ? simulated / cpu : 0.0, kSpeedGoal, ratio / kSpeedGoal);
}
BENCHMARK(BM_HeadlessDrive)->Iterations(2)->Unit(benchmark::kSecond);

// One rendered drive at a size and quality. The frame is the time between frames as the game
// loop runs them: the device keeps at most two frames in flight, so the CPU builds one frame
// while the rasteriser finishes the one before (the figure the goal and the frame rate are about).
// The latency after it is a frame's build and draw until its pixels are done, with nothing
// overlapping (a WaitForDevice after each of further frames of the same drive).
struct FrameFigures {
  double median = 0, p99 = 0, cpu = 0, latency = 0;
};
FrameFigures g_figures[2][2];  // [size: portrait, landscape][quality: high, low]

// The value `percent` of the way through the sorted, non-empty `v`.
double At(const std::vector<double>& v, size_t percent) { return v[std::min(v.size() - 1, v.size() * percent / 100)]; }

const char* AntialiasingName(engine::Antialiasing a) {
  switch (a) {
    case engine::Antialiasing::Multisample: return "4x multisampling";
    case engine::Antialiasing::EdgeFilter: return "edge filter";
    case engine::Antialiasing::Automatic: break;
  }
  return "automatic";
}

void RenderedDrive(benchmark::State& state, int width, int height, engine::RenderQuality quality,
                   engine::Antialiasing antialiasing = engine::Antialiasing::Automatic) {
  engine::Renderer::SetQuality(quality);
  engine::Renderer::SetAntialiasing(antialiasing);
  if (!engine::Renderer::Initialize(engine::RenderBackend::Offscreen, width, height)) {
    state.SkipWithError("no offscreen device");
    return;
  }
  Level level;
  if (!StartDrive(level, width, height)) {
    state.SkipWithError("the drive did not start");
    engine::Renderer::Shutdown();
    return;
  }
  std::vector<double> ms;
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    const auto start = Clock::now();
    level.Step();
    const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
  }
  // The software rasteriser's threads count here too: the frame's whole work, which a busy
  // machine does not stretch as it does the wall clock.
  const double cpuMs = ms.empty() ? 0.0 : (CpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(ms.size());
  engine::Renderer::WaitForDevice();
  std::vector<double> latency;
  for (int i = 0; i < 60; ++i) {
    const auto start = Clock::now();
    level.Step();
    engine::Renderer::WaitForDevice();
    latency.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::sort(latency.begin(), latency.end());
  FrameFigures f;
  f.cpu = cpuMs;
  f.latency = At(latency, 50);
  if (!ms.empty()) {
    f.median = At(ms, 50);
    f.p99 = At(ms, 99);
  }
  const bool chosen = antialiasing == engine::Antialiasing::Automatic;
  if (chosen) g_figures[width < height ? 0 : 1][quality == engine::RenderQuality::High ? 0 : 1] = f;
  state.counters["median_ms"] = f.median;
  state.counters["p99_ms"] = f.p99;
  state.counters["cpu_ms"] = f.cpu;
  state.counters["latency_ms"] = f.latency;
  state.counters["ratio_to_goal"] = f.median / kFrameGoalMs;
  const bool high = quality == engine::RenderQuality::High;
  std::printf(
      "rendered drive %dx%d, %s quality%s%s: median frame %.2f ms, 99th percentile %.2f ms, %.2f CPU ms per frame on "
      "all threads, latency %.2f ms (goal %.1f ms): %.2f of the goal\n",
      width, height, high ? "high" : "low", high ? " with " : "",
      high ? AntialiasingName(engine::Renderer::antialiasingInUse()) : "", f.median, f.p99, f.cpu, f.latency,
      kFrameGoalMs, f.median / kFrameGoalMs);
  Finish();
  engine::Renderer::Shutdown();
  engine::Renderer::SetQuality(engine::RenderQuality::High);
  engine::Renderer::SetAntialiasing(engine::Antialiasing::Automatic);
}

void BM_RenderedDrive720x1280High(benchmark::State& s) { RenderedDrive(s, 720, 1280, engine::RenderQuality::High); }
void BM_RenderedDrive720x1280Low(benchmark::State& s) { RenderedDrive(s, 720, 1280, engine::RenderQuality::Low); }
void BM_RenderedDrive1280x720High(benchmark::State& s) { RenderedDrive(s, 1280, 720, engine::RenderQuality::High); }
// Multisampling where the device would not choose it (a software rasteriser): what it would cost.
void BM_RenderedDrive720x1280HighMultisample(benchmark::State& s) {
  RenderedDrive(s, 720, 1280, engine::RenderQuality::High, engine::Antialiasing::Multisample);
}
void BM_RenderedDrive1280x720Low(benchmark::State& s) {
  RenderedDrive(s, 1280, 720, engine::RenderQuality::Low);
  // The low setting's share of the high one's frame, measured in this same run (goal: under 60 %).
  for (int size = 0; size < 2; ++size) {
    const FrameFigures& high = g_figures[size][0];
    const FrameFigures& low = g_figures[size][1];
    if (high.median > 0 && low.median > 0)
      std::printf(
          "low quality at %s: %.0f %% of the high quality's median frame, %.0f %% of its CPU time (goal under 60 %%)\n",
          size == 0 ? "720x1280" : "1280x720", 100.0 * low.median / high.median,
          high.cpu > 0 ? 100.0 * low.cpu / high.cpu : 0.0);
  }
}
BENCHMARK(BM_RenderedDrive720x1280High)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedDrive720x1280Low)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedDrive1280x720High)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedDrive1280x720Low)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedDrive720x1280HighMultisample)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
