// Whole runs of the game as `crestrun --headless --autoplay` plays them, each in a child process
// of its own so that its peak memory is its own:
//  - all ten levels with menus, result screens and loads: simulated game seconds per wall second
//    (goal: at least 200x), also per second of CPU time, which other work on the machine does
//    not dilute;
//  - two levels rendered offscreen with screenshots: the peak resident memory against the same
//    run without screenshots plus the textures the device held (goal: at most 1.5 times that);
//    beside it what the offscreen device costs before it draws anything (its driver's code and
//    compiler, one empty frame), the part of the peak that no drawing decides.
// Each child plays from a fresh install's store of its own, so the figures do not hang on how far
// this machine's player got, and the player's own progress is left alone.
// Each prints one line with its figure and the ratio to its reference.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "game/session/session.h"
#include "sdk/publisher/mgp.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSpeedGoal = 200.0;
constexpr double kMemoryGoal = 1.5;

struct RunResult {
  bool ok = false;
  double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
  double peakMiB = 0;     // resident, of the child
  double textureMiB = 0;  // the most the device held in textures and targets
  int levels = 0;
};

// Runs one session in a child on a new store in `store` (a folder); the child writes its figures
// into a pipe and the parent reads the peak memory from the child's resource usage.
RunResult RunChild(int levels, const std::string& screenshots, const fs::path& store) {
  RunResult r;
  std::error_code ec;
  fs::remove_all(store, ec);
  fs::create_directories(store, ec);
  if (ec) return r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    close(fds[0]);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Preferences::UseFile((store / "prefs.sqlite3").string());
    MGPCore::SetLogPath((store / "prefs.analytics.sqlite3").string());
    session::SessionOptions o;
    o.autoplay = true;
    o.levels = levels;
    o.screenshots = screenshots;
    o.levelsFolder = engine::Assets::Root() / "levels";
    std::ostringstream lines;
    const session::SessionReport report = session::RunSession(o, lines);
    char buf[160];
    const int n = std::snprintf(buf, sizeof buf, "%d %.3f %.3f %zu", report.exitCode, report.gameSeconds,
                                engine::Renderer::peakDeviceTextureBytes() / (1024.0 * 1024.0), report.records.size());
    if (write(fds[1], buf, static_cast<size_t>(n)) != n) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  char buf[160] = {};
  ssize_t got = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  int exitCode = 1;
  size_t records = 0;
  if (got > 0 && std::sscanf(buf, "%d %lf %lf %zu", &exitCode, &r.gameSeconds, &r.textureMiB, &records) == 4)
    r.levels = static_cast<int>(records);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && exitCode == 0;
  return r;
}

// Peak resident memory of a child that runs `work` and exits; negative when it fails.
template <typename Work>
double ChildPeakMiB(Work work) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What the offscreen device costs by itself: a child that starts it at the session's size and
// draws one empty frame, less a child that does nothing (the program both share).
double DeviceAloneMiB() {
  const double bare = ChildPeakMiB([] { return true; });
  const double device = ChildPeakMiB([] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const session::SessionOptions o;
    if (!engine::Renderer::Initialize(engine::RenderBackend::Offscreen, o.width, o.height)) return false;
    engine::Renderer::RenderFrame();
    engine::Renderer::Shutdown();
    return true;
  });
  return bare < 0 || device < 0 ? -1 : device - bare;
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

  const fs::path scratch = fs::temp_directory_path() / ("bench_session_" + std::to_string(getpid()));
  const RunResult ten = RunChild(10, "", scratch / "ten");
  if (!ten.ok) {
    std::printf("session ten levels: the run failed\n");
  } else {
    const double speed = ten.gameSeconds / ten.wallSeconds;
    std::printf(
        "session ten levels with menus and loads: %.0f s of game in %.2f s wall (%.2f s CPU): %.0fx real time, "
        "%.0fx per CPU second (goal %.0fx): %.2f of the goal\n",
        ten.gameSeconds, ten.wallSeconds, ten.cpuSeconds, speed, ten.gameSeconds / ten.cpuSeconds, kSpeedGoal,
        speed / kSpeedGoal);
  }

  const RunResult plain = RunChild(2, "", scratch / "plain");
  const RunResult rendered = RunChild(2, (scratch / "shots").string(), scratch / "rendered");
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (!plain.ok || !rendered.ok) {
    std::printf("session rendered memory: a run failed\n");
    return 1;
  }
  const double reference = plain.peakMiB + rendered.textureMiB;
  std::printf(
      "session two levels rendered with screenshots: peak %.0f MiB; without screenshots %.0f MiB plus %.0f MiB "
      "of device textures = %.0f MiB: ratio %.2f (goal at most %.1f): %.2f of the goal\n",
      rendered.peakMiB, plain.peakMiB, rendered.textureMiB, reference, rendered.peakMiB / reference, kMemoryGoal,
      rendered.peakMiB / reference / kMemoryGoal);
  const double device = DeviceAloneMiB();
  if (device > 0) {
    std::printf(
        "session offscreen device alone, one empty frame: %.0f MiB; the rendered run less that %.0f MiB, "
        "against %.0f MiB without screenshots plus device textures: ratio %.2f\n",
        device, rendered.peakMiB - device, reference, (rendered.peakMiB - device) / reference);
  }
  return ten.ok ? 0 : 1;
}
