// Level scene builds from the baked level files, as a level load builds them: the first build of
// the process (levels 5 to 10, each the first in a fresh process image would be, so the first one
// pays for whatever a process sets up once) and then every later build. The goal is under 10 ms
// per build, the first included; each line prints the build time and its ratio to that goal.
//
// A plain loop over the same level file's bytes (reading the file and summing them) is printed
// next to each build as the reference of what the input alone costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "game/autopilot/session.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/loader/loader_scene.h"
#include "sdk/publisher/mgp.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 10.0;
constexpr int kRepeats = 5;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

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
  autopilot::StartQuietGame();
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
  double worst = 0.0;
  bool first = true;
  for (const auto& level : timed) {
    double best = 1e30, firstMs = 0.0;
    for (int i = 0; i < kRepeats; ++i) {
      const auto start = Clock::now();
      engine::Scenes::LoadScene(level.scene);
      const double ms = Ms(start);
      if (i == 0) firstMs = ms;
      best = std::min(best, ms);
    }
    const double plain = PlainLoopMs(level.file);
    worst = std::max({worst, firstMs, best});
    std::printf("levels %s build %7.2f ms%s, later builds %7.2f ms, plain loop %6.2f ms: %.2f of the goal\n",
                level.scene.c_str(), firstMs, first ? " (first in the process)" : "", best, plain, firstMs / kGoalMs);
    first = false;
  }
  std::printf("levels slowest build %.2f ms: %.2f of the goal\n", worst, worst / kGoalMs);
  engine::Runtime::Reset();
  MGPCore::Shutdown();
  return 0;
}
