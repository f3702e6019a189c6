// Latency of one saved preference write: Preferences::SetInt + Save on the SQLite store, against
// the naive store that rewrites a whole JSON file with fsync and rename, for stores of 10, 100
// and 1,000 keys. Prints one line per store size with both medians and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Shared by Sizes, which registers one run per entry, and by main, which looks up the medians
// under the same numbers.
const int kSizes[] = {10, 100, 1000};

// Every call deletes and recreates the folder, so a benchmark calls it once and keeps the path; a
// second call would wipe its store. The fixed subfolder keeps remove_all away from whatever else
// lies in the parent. An empty CRESTRUN_TEST_OUT counts as unset.
fs::path WorkDir() {
  const char* out = std::getenv("CRESTRUN_TEST_OUT");
  fs::path dir = fs::path(out && *out ? out : fs::temp_directory_path().string()) / "bench_prefs";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Median latency in microseconds per scenario, filled by the benchmarks, printed by main.
std::map<std::pair<std::string, int>, double>& Medians() {
  static std::map<std::pair<std::string, int>, double> medians;
  return medians;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and index 2 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string Key(int i) { return "Car_" + std::to_string(i) + "_Upgrade_Engine"; }

void BM_SqliteSetIntSave(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const fs::path path = WorkDir() / "prefs.sqlite3";
  engine::Preferences::UseFile(path.string());
  for (int i = 0; i < keys; ++i) engine::Preferences::SetInt(Key(i), i);
  // Saves the seeded keys before the loop, so that their cost does not land in the first sample.
  engine::Preferences::Save();
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // Cycling through the seeded keys keeps the store at its nominal size: with 10 keys, n = 23
    // writes 23 to key 3.
    engine::Preferences::SetInt(Key(n % keys), n);
    const bool ok = engine::Preferences::Save();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) state.SkipWithError("save failed");
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    ++n;
  }
  // The library may call this function several times while it looks for an iteration count; each
  // call overwrites the entry, so the last run's median is the one printed.
  Medians()[{"sqlite", keys}] = Median(samples);
  // Moves the preferences off the file, because the next WorkDir call deletes the folder it lies
  // in.
  engine::Preferences::UseMemory();
}

// The naive store: every write serialises every key and replaces the file atomically.
bool RewriteJson(const fs::path& path, const std::map<std::string, int>& values) {
  std::string text = "{\n";
  bool first = true;
  for (const auto& [k, v] : values) {
    // The comma goes before each entry but the first, so none trails the last one. Keys are
    // written unescaped, which suits the plain names Key makes.
    text += first ? "  \"" : ",\n  \"";
    text += k + "\": " + std::to_string(v);
    first = false;
  }
  text += "\n}\n";
  const std::string tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // A short write counts as a failure too.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The call stands before "&& ok" so that it runs even after a failed step; in the same way close
  // always releases the descriptor.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  // Only a complete, synced file replaces the old one; after an earlier failure the previous JSON
  // stays as it was.
  return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

void BM_JsonRewriteSetIntSave(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const fs::path path = WorkDir() / "prefs.json";
  std::map<std::string, int> values;
  for (int i = 0; i < keys; ++i) values[Key(i)] = i;
  RewriteJson(path, values);
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    values[Key(n % keys)] = n;
    const bool ok = RewriteJson(path, values);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) state.SkipWithError("rewrite failed");
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    ++n;
  }
  Medians()[{"json", keys}] = Median(samples);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
}

BENCHMARK(BM_SqliteSetIntSave)->Apply(Sizes);
BENCHMARK(BM_JsonRewriteSetIntSave)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nSetInt + Save, median latency (reference: rewrite whole JSON file + fsync + rename)\n");
  for (int n : kSizes) {
    auto& m = Medians();
    auto s = m.find({"sqlite", n}), j = m.find({"json", n});
    if (s == m.end() || j == m.end()) continue;  // filtered out on the command line
    std::printf("prefs keys=%-5d sqlite %8.1f us   json-rewrite %8.1f us   ratio %.3f\n", n, s->second, j->second,
                j->second > 0 ? s->second / j->second : 0.0);
  }
  // WorkDir hands back an emptied folder, so this leaves nothing of the benchmark's behind.
  fs::remove_all(WorkDir());
  return 0;
}
