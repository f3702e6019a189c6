// One player action, one commit: writes and saves made while a PrefsTransaction lives reach the
// store together when the outermost one ends; an abandoned scope leaves nothing behind; and the
// fault switch stops the process right after the commit it names.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"

#include "engine/prefs/prefs_transaction.h"
#include "prefs_test_support.h"

namespace {

using engine::MemoryPrefsBackend;
using engine::Preferences;
using engine::PrefsTransaction;
using engine::PrefValue;

// Runs against a memory backend that counts commits and keeps what was committed, so the tests can
// tell values merely set from values that reached the store.
class PrefsTransactionTest : public prefs_test::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    auto backend = std::make_unique<MemoryPrefsBackend>(std::map<std::string, PrefValue>{{"Currency", 100}});
    // Taken before the move, after which `backend` is null. Preferences owns the object; `store`
    // only looks at it and is valid while that backend is in use.
    store = backend.get();
    Preferences::UseBackend(std::move(backend));
  }
  // What a per-write saver (the game's MGPrefStore) does for each value.
  static void Write(const char* key, int value) {
    // Saves after every value, so without a scope each changed value costs one commit.
    Preferences::SetInt(key, value);
    Preferences::Save();
  }
  MemoryPrefsBackend* store = nullptr;
};

TEST_F(PrefsTransactionTest, SavesInsideNestedScopesBecomeOneCommitAtTheOutermostEnd) {
  {
    PrefsTransaction action;
    Write("Currency", 180);
    {
      PrefsTransaction inner;  // joins the outer one
      Write("indexLevel", 1);
      Write("levelNumber", 2);
    }
    // Three saves have been asked for by now and all of them are waiting for the outer scope.
    EXPECT_EQ(store->commitCount(), 0) << "the inner scope's end commits nothing";
    EXPECT_EQ(Preferences::GetInt("levelNumber"), 2) << "reads see the scope's writes at once";
  }
  EXPECT_EQ(store->commitCount(), 1);
  EXPECT_EQ(store->committed(),
            (std::map<std::string, PrefValue>{{"Currency", 180}, {"indexLevel", 1}, {"levelNumber", 2}}));
  // Outside a scope every save is its own commit again.
  Write("Currency", 170);
  Write("Car_0_Upgrade_Engine", 1);
  // One commit from the scope plus one for each of the two writes after it.
  EXPECT_EQ(store->commitCount(), 3);
}

TEST_F(PrefsTransactionTest, AScopeLeftByAnExceptionLeavesNoPartOfItsAction) {
  // Outside any scope, so this 4 is committed and is what the abandoned action has to return to.
  Write("levelNumber", 4);
  try {
    PrefsTransaction action;
    Write("Currency", 50);
    // A deletion must be undone just like a changed value.
    Preferences::DeleteKey("levelNumber");
    throw std::runtime_error("the purchase failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Preferences::GetInt("Currency"), 100);
  EXPECT_EQ(Preferences::GetInt("levelNumber"), 4);
  EXPECT_FALSE(Preferences::HasUnsavedChanges());
  // Saves after the rollback to show that no part of the action was left pending: the store still
  // holds Currency 100 and levelNumber 4.
  EXPECT_TRUE(Preferences::Save());
  EXPECT_EQ(store->committed(), (std::map<std::string, PrefValue>{{"Currency", 100}, {"levelNumber", 4}}));
}

TEST_F(PrefsTransactionTest, FollowUpsRunAfterTheCommitInOrder) {
  std::vector<std::string> seen;
  PrefsTransaction::AfterCommit([&] { seen.push_back("outside: at once"); });
  {
    PrefsTransaction action;
    Write("Currency", 10);
    // The count is read when the callback runs, not when it is registered; "commits 1" therefore
    // shows that the commit came first.
    PrefsTransaction::AfterCommit([&] { seen.push_back("first, commits " + std::to_string(store->commitCount())); });
    PrefsTransaction::AfterCommit([&] { seen.push_back("second"); });
    // Only the callback registered outside the scope has run so far.
    EXPECT_EQ(seen.size(), 1u);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"outside: at once", "first, commits 1", "second"}));
}

TEST_F(PrefsTransactionTest, ACommitThatFailsAtTheEndKeepsTheWholeActionForTheNextSave) {
  // The failure happens while the scope is ending, where no result can be returned, so the test
  // looks for it in HasUnsavedChanges.
  store->SetFailCommits(true);
  {
    PrefsTransaction action;
    Write("Currency", 40);
    Write("Car_0_Upgrade_Engine", 3);
  }
  EXPECT_TRUE(Preferences::HasUnsavedChanges());
  store->SetFailCommits(false);
  EXPECT_TRUE(Preferences::Save());
  // Both writes arrive with the one later Save, so the action is neither lost nor split.
  EXPECT_EQ(store->committed(), (std::map<std::string, PrefValue>{{"Car_0_Upgrade_Engine", 3}, {"Currency", 40}}));
}

// The switch counts commits that reached the store, and only those.
TEST_F(PrefsTransactionTest, TheFaultSwitchEndsTheProcessRightAfterTheNamedCommit) {
  const std::string path = (prefs_test::ScratchDir() / "prefs.sqlite3").string();
  for (int n : {1, 3}) {
    SCOPED_TRACE("kill after commit " + std::to_string(n));
    // Each round needs a new store: the commits are counted from "first", and an old value of it
    // would leave nothing to commit.
    std::filesystem::remove(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::Log::SetConsoleEnabled(false);
      // Set in the child only and before the store is opened, so the test process itself is never
      // stopped by the switch.
      setenv("CRESTRUN_FAULT_KILL_AFTER_COMMIT", std::to_string(n).c_str(), 1);
      Preferences::UseFile(path);
      Write("first", 1);
      Write("first", 1);  // unchanged: nothing to commit, not counted
      for (int i = 1; i <= 5; ++i) {
        PrefsTransaction action;
        Write("a", i);
        Write("b", i);
      }
      // Reached only if the switch did not fire, and then the status check in the parent fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Preferences::kFaultKillExitStatus);
    Preferences::UseFile(path);
    EXPECT_EQ(Preferences::GetInt("first"), 1);
    // Commit 1 is "first" and commit i + 1 is round i of the loop. For n = 1 no round was
    // committed and `a` is 0; for n = 3 rounds 1 and 2 were, and `a` is 2.
    EXPECT_EQ(Preferences::GetInt("a", 0), n - 1);
    // Equal to `a`, since both keys of a round share one commit.
    EXPECT_EQ(Preferences::GetInt("b", 0), n - 1);
    Preferences::UseMemory();
  }
}

}  // namespace
