// crestrun_crash_table: kills the headless game at random moments and prints, by kind, how often
// the store it left behind broke one of the progress invariants (tests/app/progress_check.h).
//
//   build/dev/tests/app/crestrun_crash_table --runs 140
//
// It first plays one level on a fresh store to have coins for the menu, then walks the fault
// switch over every commit of the next level (the states a kill can leave), then starts that
// level N more times from the same store and kills it with SIGKILL after a random delay.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "tests/app/progress_check.h"

namespace fs = std::filesystem;
using namespace progress_check;

int main(int argc, char** argv) {
  CLI::App app{"Kills the headless game at random moments and counts the progress invariants it breaks"};
  int runs = 140;
  unsigned seed = 1;
  std::string exe = CRESTRUN_EXE, assets = CRESTRUN_ASSETS_DIR, work = "crash-table";
  app.add_option("--runs", runs, "Random kills")->check(CLI::Range(1, 100000));
  app.add_option("--seed", seed, "Seed of the kill moments");
  app.add_option("--game", exe, "The crestrun executable")->type_name("PATH");
  app.add_option("--assets", assets, "The assets folder")->type_name("DIR");
  app.add_option("--work", work, "Scratch folder for the stores")->type_name("DIR");
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  const Economy economy = LoadEconomy(assets);
  const fs::path start = fs::path(work) / "start.sqlite3", store = fs::path(work) / "prefs.sqlite3";
  RunOptions run{exe, start, assets, {"--levels", "1", "--seed", "7"}};
  if (!RunGame(run).finished) {
    std::fprintf(stderr, "crash-table: the first level did not finish; nothing to measure\n");
    return 1;
  }

  // Every state a kill can leave, in commit order.
  std::vector<Snapshot> states = {ReadStore(start)};
  std::map<std::string, int> walkBreaks, randomBreaks;
  run.store = store;
  double fullRun = 0.0;
  for (int n = 1;; ++n) {
    CopyStore(start, store);
    run.killAfterCommit = n;
    const RunResult r = RunGame(run);
    if (r.finished) {
      fullRun = r.seconds;
      break;
    }
    if (!r.faultKilled || n > 10000) {
      std::fprintf(stderr, "crash-table: run %d ended with status %d\n", n, r.status);
      return 1;
    }
    states.push_back(ReadStore(store));
    for (const std::string& k : CheckState(states.back(), economy)) ++walkBreaks[k];
    for (const std::string& k : CheckStep(states[states.size() - 2], states.back(), economy)) ++walkBreaks[k];
  }
  const int commits = static_cast<int>(states.size()) - 1;
  run.killAfterCommit = 0;

  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, static_cast<int>(fullRun * 1e6));
  int unseen = 0;
  for (int i = 0; i < runs; ++i) {
    CopyStore(start, store);
    run.killAfterMicros = moment(random);
    RunGame(run);
    const Snapshot left = ReadStore(store);
    std::vector<std::string> breaks = CheckState(left, economy);
    // A sound store holds one of the committed states; anything else is the step it tore.
    size_t closest = 0, fewest = SIZE_MAX;
    bool known = false;
    for (size_t s = 0; s < states.size(); ++s) {
      if (states[s] == left) known = true;
      size_t differ = 0;
      for (const auto& [k, v] : left.values) differ += !states[s].values.count(k) || states[s].values.at(k) != v;
      if (differ < fewest) fewest = differ, closest = s;
    }
    if (!known && left.opened) {
      ++unseen;
      for (const std::string& k : CheckStep(states[closest], left, economy)) breaks.push_back(k);
    }
    for (const std::string& k : breaks) ++randomBreaks[k];
  }

  std::printf("%d commits in one level (%.2f s); %d kills at random moments; %d left a state the walk never saw\n",
              commits, fullRun, runs, unseen);
  std::printf("%-40s | %14s | %12s\n", "invariant break", "kill at commit", "random kill");
  std::printf("%s\n", std::string(72, '-').c_str());
  int total = 0;
  for (const std::string& kind : AllKinds()) {
    std::printf("%-40s | %14d | %12d\n", kind.c_str(), walkBreaks[kind], randomBreaks[kind]);
    total += walkBreaks[kind] + randomBreaks[kind];
  }
  return total == 0 ? 0 : 2;
}
