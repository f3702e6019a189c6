// Level scene builds from the baked level files, as a headless run's level load builds them (no
// frames built, so nothing made only for drawing): the first build of each of levels 5 to 10,
// the very first of the process paying for whatever a process sets up once, and the fastest of
// the later builds. The goal is under 10 ms per build, the first included; each line prints the
// build time and its ratio to that goal.
//
// A plain loop over the same level file's bytes (reading the file and summing them) is printed
// next to each build as the reference of what the input alone costs.
//
// Then the idle frame of every level: the level open in its upgrade menu with nothing touched,
// after five seconds of game to let its props settle, as a headless run steps it. Each line
// gives the frame's CPU time and the level's count of live objects against level 1's, so a cost
// that grows with a level's content shows as a ratio that outruns the objects'.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 10.0;
constexpr int kRepeats = 5;
constexpr float kFrame = 0.02f;     // one physics step, as the game runs
constexpr int kSettleFrames = 250;  // five seconds of game before the idle frames are timed
constexpr int kIdleFrames = 2000;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// CPU milliseconds of this thread: what a build costs, however busy the machine is.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Reading the level file and its heights and touching every byte: the floor under a build.
double PlainLoopMs(const fs::path& file) {
  const auto start = Clock::now();
  unsigned sum = 0;
  fs::path heights = file;
  heights.replace_extension(".heights.json");
  for (const fs::path& p : {file, heights}) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char c : bytes) sum += static_cast<unsigned char>(c);
  }
  volatile unsigned keep = sum;
  (void)keep;
  return Ms(start);
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  session::StartQuietGame();
  engine::Renderer::SetBuildFramesWithoutDevice(false);
  const auto levels = content::levels::FindLevelFiles(engine::Assets::Root() / "levels");
  std::vector<content::levels::LevelEntry> timed;
  std::vector<std::string> names;
  for (const auto& l : levels) {
    names.push_back(l.scene);
    if (l.scene >= "level_05" && l.scene <= "level_10") timed.push_back(l);
  }
  if (timed.empty()) {
    std::printf("levels: no level_05 ... level_10 files under %s\n", (engine::Assets::Root() / "levels").c_str());
    return 1;
  }
  content::loader::RegisterLoaderScene(names);
  content::levels::RegisterLevelScenes(levels);
  // The managers come first, as the session does when it opens a level directly.
  content::loader::BuildLoaderContent(false);
  engine::Runtime::Step(0.0f);

  std::printf("Level scene builds from baked files, ms (goal %.0f ms; reference: a plain loop over the files' bytes)\n",
              kGoalMs);
  double worst = 0.0, worstCpu = 0.0;
  bool first = true;
  for (const auto& level : timed) {
    double best = 1e30, firstMs = 0.0, firstCpu = 0.0, bestCpu = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
      const auto start = Clock::now();
      const double cpu = CpuMs();
      engine::Scenes::LoadScene(level.scene);
      const double ms = Ms(start), cpuMs = CpuMs() - cpu;
      if (i == 0) firstMs = ms, firstCpu = cpuMs;
      best = std::min(best, ms);
      bestCpu = std::min(bestCpu, cpuMs);
    }
    const double plain = PlainLoopMs(level.file);
    worst = std::max({worst, firstMs, best});
    worstCpu = std::max({worstCpu, firstCpu, bestCpu});
    std::printf(
        "levels %s build %7.2f ms (%.2f ms CPU)%s, later builds %7.2f ms (%.2f ms CPU), plain loop %6.2f ms: "
        "%.2f of the goal\n",
        level.scene.c_str(), firstMs, firstCpu, first ? " (first in the process)" : "", best, bestCpu, plain,
        firstMs / kGoalMs);
    first = false;
  }
  std::printf("levels slowest build %.2f ms (%.2f ms CPU): %.2f of the goal\n", worst, worstCpu, worst / kGoalMs);

  double firstIdle = 0.0;
  int firstObjects = 0;
  for (const auto& level : levels) {
    engine::Scenes::LoadScene(level.scene);
    for (int i = 0; i < kSettleFrames; ++i) engine::Runtime::Step(kFrame);
    const double cpu = CpuMs();
    for (int i = 0; i < kIdleFrames; ++i) engine::Runtime::Step(kFrame);
    const double ms = (CpuMs() - cpu) / kIdleFrames;
    const int objects = engine::Runtime::liveObjectCount();
    if (firstObjects == 0) firstIdle = ms, firstObjects = objects;
    std::printf("levels %s idle frame %.4f ms CPU, %d objects: %.2fx the first level's frame, %.2fx its objects\n",
                level.scene.c_str(), ms, objects, ms / firstIdle, static_cast<double>(objects) / firstObjects);
  }
  engine::Runtime::Reset();
  MGPCore::Shutdown();
  return 0;
}
