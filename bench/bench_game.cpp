// The game driven by the built-in driver on the first shipped level. Headless without rendering:
// simulated seconds of the drive per wall second (goal: at least 500x; the whole ten-level run
// with menus and loads is bench_session's). Rendered offscreen at
// 1280x720: the median frame time of the drive (goal: under 16.7 ms). Each prints its figure and
// the ratio to its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/session.h"
#include "sdk/publisher/mgp.h"

namespace {

constexpr float kFrame = 0.02f;              // seconds per frame, one physics step
constexpr double kSpeedGoal = 500.0;         // simulated seconds per wall second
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
  autopilot::StartQuietGame();
  level.input = autopilot::OpenFirstLevel(engine::Assets::Root() / "levels", width, height);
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

void BM_HeadlessDrive(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0;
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
    int frames = 0;
    while (level.driver->phase() == autopilot::Autopilot::Phase::Driving && frames < 60 * 50) {
      level.Step();
      ++frames;
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    simulated += frames * kFrame;
    state.PauseTiming();
    Finish();
    state.ResumeTiming();
  }
  const double ratio = wall > 0 ? simulated / wall : 0.0;
  state.counters["sim_per_wall"] = ratio;
  state.counters["ratio_to_goal"] = ratio / kSpeedGoal;
  std::printf("headless drive: %.0fx real time (goal %.0fx): %.2f of the goal\n", ratio, kSpeedGoal, ratio / kSpeedGoal);
}
BENCHMARK(BM_HeadlessDrive)->Iterations(2)->Unit(benchmark::kSecond);

void BM_RenderedDrive1280x720(benchmark::State& state) {
  if (!engine::Renderer::Initialize(engine::RenderBackend::Offscreen, 1280, 720)) {
    state.SkipWithError("no offscreen device");
    return;
  }
  Level level;
  if (!StartDrive(level, 1280, 720)) {
    state.SkipWithError("the drive did not start");
    engine::Renderer::Shutdown();
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    level.Step();
    engine::Renderer::WaitForDevice();
    const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["ratio_to_goal"] = median / kFrameGoalMs;
  std::printf("rendered drive 1280x720: median frame %.2f ms (goal %.1f ms): %.2f of the goal\n", median, kFrameGoalMs,
              median / kFrameGoalMs);
  Finish();
  engine::Renderer::Shutdown();
}
BENCHMARK(BM_RenderedDrive1280x720)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
