// Preferences semantics independent of the file: types, defaults, pending changes and Save.
#include <memory>

#include "engine/core/log.h"
#include "prefs_test_support.h"

namespace {

using engine::MemoryPrefsBackend;
using engine::Preferences;
using engine::PrefValue;
using prefs_test::PrefsTest;

enum class Type { Int, Float, String };

// The values differ from the defaults the test reads with (-1, -1.0 and "none"), so a stored value
// cannot be mistaken for a default. 2.5 is exact in binary, which allows a plain equality check.
void SetAs(Type t, const char* key) {
  switch (t) {
    case Type::Int: Preferences::SetInt(key, 7); break;
    case Type::Float: Preferences::SetFloat(key, 2.5f); break;
    case Type::String: Preferences::SetString(key, "seven"); break;
  }
}

struct ReplaceCase {
  Type first, second;
};

class PrefsTypeTest : public PrefsTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Whatever type a key held, the last setter decides its type; reads under any other type get
// the caller's default.
TEST_P(PrefsTypeTest, LastSetterDecidesTypeAndOtherTypesReadDefault) {
  const ReplaceCase c = GetParam();
  SetAs(c.first, "k");
  SetAs(c.second, "k");
  // The same checks run twice: first on the pending values, then on a new backend that was given
  // just what Save committed. A type kept in memory but lost on the way to the store fails the
  // second pass.
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "after save and reload" : "before save");
    EXPECT_TRUE(Preferences::HasKey("k"));
    EXPECT_EQ(Preferences::GetInt("k", -1), c.second == Type::Int ? 7 : -1);
    EXPECT_EQ(Preferences::GetFloat("k", -1.0f), c.second == Type::Float ? 2.5f : -1.0f);
    EXPECT_EQ(Preferences::GetString("k", "none"), c.second == Type::String ? "seven" : "none");
    if (!reopened) {
      ASSERT_TRUE(Preferences::Save());
      // The fixture installed the memory backend, so the cast succeeds; the pointer is needed to
      // read what was committed.
      auto* mem = dynamic_cast<MemoryPrefsBackend*>(&Preferences::backend());
      ASSERT_NE(mem, nullptr);
      // The new backend is built from the old one's data before UseBackend is entered, so the old
      // one is still there to be read.
      Preferences::UseBackend(std::make_unique<MemoryPrefsBackend>(mem->committed()));
    }
  }
}

// The six ordered pairs of different types, and Int over Int for a key that keeps its type.
INSTANTIATE_TEST_SUITE_P(AllPairs, PrefsTypeTest,
                         ::testing::Values(ReplaceCase{Type::Int, Type::Float}, ReplaceCase{Type::Int, Type::String},
                                           ReplaceCase{Type::Float, Type::Int}, ReplaceCase{Type::Float, Type::String},
                                           ReplaceCase{Type::String, Type::Int}, ReplaceCase{Type::String, Type::Float},
                                           ReplaceCase{Type::Int, Type::Int}));

// Without a default from the caller, a missing key reads as zero or as an empty string.
TEST_F(PrefsTest, MissingKeysReadTheCallersDefault) {
  EXPECT_FALSE(Preferences::HasKey("absent"));
  EXPECT_EQ(Preferences::GetInt("absent"), 0);
  EXPECT_EQ(Preferences::GetInt("absent", 42), 42);
  EXPECT_EQ(Preferences::GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(Preferences::GetString("absent"), "");
  EXPECT_EQ(Preferences::GetString("absent", "d"), "d");
}

// Starts from a store that already holds three committed keys, so tests can tell what is pending
// from what has been saved.
class PendingChangesTest : public PrefsTest {
 protected:
  void SetUp() override {
    // Must come first: the base SetUp installs an empty memory backend, which would replace the
    // one made here.
    PrefsTest::SetUp();
    auto backend = std::make_unique<MemoryPrefsBackend>(
        std::map<std::string, PrefValue>{{"kept", 1}, {"gone", 2}, {"name", std::string("old")}});
    // Taken before the move, which leaves the unique_ptr null.
    store = backend.get();
    Preferences::UseBackend(std::move(backend));
  }
  // Not owned: Preferences holds the backend, so this may be used only while that backend is
  // installed.
  MemoryPrefsBackend* store = nullptr;
};

TEST_F(PendingChangesTest, WritesAndDeletesAreVisibleAtOnceButReachTheStoreOnlyAtSave) {
  Preferences::SetInt("new", 5);
  Preferences::SetString("name", "new");
  Preferences::DeleteKey("gone");
  EXPECT_EQ(Preferences::GetInt("new"), 5);
  EXPECT_EQ(Preferences::GetString("name"), "new");
  EXPECT_FALSE(Preferences::HasKey("gone"));
  EXPECT_TRUE(Preferences::HasUnsavedChanges());
  // Before Save the store must still show the old state: "new" is not there yet and "gone" still
  // is.
  EXPECT_EQ(store->committed().count("new"), 0u);
  EXPECT_EQ(store->committed().count("gone"), 1u);

  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(Preferences::HasUnsavedChanges());
  const auto expected = std::map<std::string, PrefValue>{{"kept", 1}, {"new", 5}, {"name", std::string("new")}};
  EXPECT_EQ(store->committed(), expected);
  // An insert, an overwrite and a delete go out together in a single commit.
  EXPECT_EQ(store->commitCount(), 1);
}

// Of the four saves only the second has something to write, as "kept" goes from 1 to 2. The first
// has no changes, the third follows a save with nothing new, and the last sets the value that is
// already stored.
TEST_F(PendingChangesTest, SaveWithoutChangesDoesNotCommit) {
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("kept", 2);
  Preferences::DeleteKey("never-there");
  ASSERT_TRUE(Preferences::Save());
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("kept", 2);  // the value it already has
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(store->commitCount(), 1);  // only the first SetInt made a change worth committing
}

// The clearing applies to what was there before it. A key set afterwards must survive, and the
// three old keys must be gone from the store.
TEST_F(PendingChangesTest, DeleteAllThenWritesCommitOnlyTheNewKeys) {
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("kept"));
  Preferences::SetInt("after", 3);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(store->committed(), (std::map<std::string, PrefValue>{{"after", 3}}));
}

// The later set must cancel the pending delete; if both reached the store in the wrong order the
// key would be lost. It also turns the key from an int into a float.
TEST_F(PendingChangesTest, DeleteThenSetAgainKeepsTheNewValue) {
  Preferences::DeleteKey("kept");
  Preferences::SetFloat("kept", 0.25f);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(store->committed().at("kept"), PrefValue(0.25f));
}

// A failed save is reported, not swallowed, and loses nothing: the next save delivers it.
TEST_F(PendingChangesTest, FailedSaveIsReportedAndRetriedByTheNextSave) {
  engine::LogCapture log;
  store->SetFailCommits(true);
  Preferences::SetInt("Currency", 900);
  // Clearing between two writes of one key leaves both a pending clear and a pending value. The
  // 900 must not come back, and the failed commit must lose neither part.
  Preferences::DeleteAll();
  Preferences::SetInt("Currency", 1000);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(Preferences::HasUnsavedChanges());
  EXPECT_EQ(Preferences::GetInt("Currency"), 1000);

  store->SetFailCommits(false);
  EXPECT_TRUE(Preferences::Save());
  // Currency alone is left, which shows that the clear was retried too: without it "kept", "gone"
  // and "name" would still be in the store.
  EXPECT_EQ(store->committed(), (std::map<std::string, PrefValue>{{"Currency", 1000}}));
}

TEST_F(PendingChangesTest, SwitchingBackendsDropsUnsavedChangesWithAWarning) {
  engine::LogCapture log;
  Preferences::SetInt("unsaved", 1);
  // The new store is empty, so neither the unsaved key nor the committed "kept" can be read from
  // it. One warning is expected for the switch. The store pointer is not used after this line.
  Preferences::UseMemory();
  EXPECT_FALSE(Preferences::HasKey("unsaved"));
  EXPECT_FALSE(Preferences::HasKey("kept"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

struct PathCase {
  const char* xdg;  // nullptr: unset
  const char* home;
  const char* expected;
};

TEST(PreferencesDefaultPath, FollowsXdgDataHomeThenHome) {
  const PathCase cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/crestrun/prefs.sqlite3"},
      {nullptr, "/home/p", "/home/p/.local/share/crestrun/prefs.sqlite3"},
      {"", "/home/p", "/home/p/.local/share/crestrun/prefs.sqlite3"},
  };
  // The environment belongs to the whole process, so both variables are put back at the end. The
  // checks in the loop are EXPECTs, so a failed one does not leave the test before that happens.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned. The old pointers are later only
  // compared with null, which tells a variable that was unset from one that was empty.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  for (const PathCase& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(Preferences::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
