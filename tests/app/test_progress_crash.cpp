// The game killed right after each commit of a whole level (menu purchases, coins, the finish,
// the next level's start) leaves a store that keeps every progress invariant, and each commit is
// one whole player action.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "tests/app/progress_check.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using namespace progress_check;

namespace {

std::string Describe(const std::vector<std::string>& breaks) {
  std::string text;
  for (const std::string& b : breaks) text += (text.empty() ? "" : ", ") + b;
  return text;
}

std::string Diff(const Snapshot& a, const Snapshot& b) {
  std::string text;
  auto show = [](const Snapshot& s, const std::string& k) {
    auto it = s.values.find(k);
    if (it == s.values.end()) return std::string("-");
    if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    return std::string("?");
  };
  std::set<std::string> keys;
  for (const auto& [k, v] : a.values) keys.insert(k);
  for (const auto& [k, v] : b.values) keys.insert(k);
  for (const std::string& k : keys)
    if (show(a, k) != show(b, k)) text += " " + k + ": " + show(a, k) + " -> " + show(b, k);
  return text;
}

TEST(ProgressCrashTest, AKillAfterAnyCommitOfALevelBreaksNoInvariant) {
  const fs::path dir = test_out::FreshFolder("progress-crash");
  const fs::path assets = engine::Assets::Root();
  const Economy economy = LoadEconomy(assets);
  ASSERT_GT(economy.levelCount, 1);
  ASSERT_FALSE(economy.finish.empty());

  // A first level on a fresh store earns the coins the next menu spends.
  const fs::path start = dir / "start.sqlite3", store = dir / "prefs.sqlite3";
  RunOptions run{CRESTRUN_EXE, start, assets, {"--levels", "1", "--seed", "7"}};
  ASSERT_TRUE(RunGame(run).finished);
  const Snapshot first = ReadStore(start);
  ASSERT_TRUE(first.opened) << first.error;
  ASSERT_EQ(first.Int("levelNumber", 0), 2);
  ASSERT_GT(first.Int("Currency", 0), 0);

  run.store = store;
  std::vector<Snapshot> states = {first};
  int finishes = 0, purchases = 0, coins = 0;
  Snapshot finished;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 500) << "the level never stopped committing";
    CopyStore(start, store);
    run.killAfterCommit = n;
    const RunResult r = RunGame(run);
    if (r.finished) {
      finished = ReadStore(store);
      break;
    }
    ASSERT_TRUE(r.faultKilled) << "commit " << n << ": the game ended with status " << r.status;
    const Snapshot before = states.back();
    states.push_back(ReadStore(store));
    const Snapshot after = states.back();
    SCOPED_TRACE("killed after commit " + std::to_string(n) + ":" + Diff(before, after));
    EXPECT_TRUE(after.opened) << after.error;
    EXPECT_EQ(Describe(CheckState(after, economy)), "");
    EXPECT_EQ(Describe(CheckStep(before, after, economy)), "");
    const int wallet = after.Int("Currency", 0) - before.Int("Currency", 0);
    if (after.Int("levelNumber", 0) > before.Int("levelNumber", 0))
      ++finishes;
    else if (wallet < 0)
      ++purchases;
    else if (wallet > 0)
      ++coins;
  }
  // The walk saw the whole level: the menu's purchases, coins, one finish; and a run that is not
  // stopped ends in the state of its last commit.
  EXPECT_EQ(finishes, 1);
  EXPECT_GT(purchases, 0);
  EXPECT_GT(coins, 5);
  EXPECT_TRUE(finished == states.back()) << Diff(states.back(), finished);
  EXPECT_EQ(finished.Int("levelNumber", 0), 3);
  EXPECT_EQ(finished.Int("indexLevel", -1), 2);
}

}  // namespace
