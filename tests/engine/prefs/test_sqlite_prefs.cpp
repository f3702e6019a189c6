// The SQLite file store: round trips, and recovery from files that are not valid stores.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

// Gives each test its own store path in a scratch folder. SetUp only names the file and does not
// create it, so a test can first put there whatever it needs.
class SqlitePrefsTest : public prefs_test::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    dir = prefs_test::ScratchDir();
    path = (dir / "prefs.sqlite3").string();
  }
  // Opens the file again as the next run of the game would.
  void Reopen() {
    // Leaves the file before opening it again, so that values come from disk and unsaved changes
    // are dropped.
    Preferences::UseMemory();
    Preferences::UseFile(path);
  }
  // Finds files moved aside by the ".corrupt-" in their names, looking only in the top level of
  // the scratch folder.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
  }
  fs::path dir;
  std::string path;
};

// Edits the file behind the store's back. Call it while Preferences is not using the file;
// sqlite3_open creates the file if there is none.
void Sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the next step opens the file.
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `keys` sets the size: each one adds 200 characters, so 400 of them make at least 80,000 bytes,
// enough for a cut file to lose whole pages.
void MakeValidStore(const std::string& path, int keys) {
  Preferences::UseFile(path);
  for (int i = 0; i < keys; ++i) Preferences::SetString("key" + std::to_string(i), std::string(200, 'x'));
  Preferences::SetInt("Currency", 5);
  ASSERT_TRUE(Preferences::Save());
  Preferences::UseMemory();
}

TEST_F(SqlitePrefsTest, SavedValuesOfEveryTypeSurviveReopening) {
  // Keys and values that would break a statement built by pasting text are stored verbatim.
  const std::string trickyKey = "Car_'0'_\"Purchased\"; DROP TABLE prefs; --";
  // The zero byte is appended as a single char, because inside a literal it would end the string
  // there. The text after it shows whether the length is kept.
  const std::string trickyValue = std::string("line1\nline2 \xC3\xA9 '; --") + '\0' + "tail";
  Preferences::UseFile(path);
  // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit in an int
  // literal.
  Preferences::SetInt("Currency", -2147483647 - 1);
  Preferences::SetInt("levelNumber", 2147483647);
  Preferences::SetFloat("volume", 0.1f);
  Preferences::SetString(trickyKey, trickyValue);
  Preferences::SetString("empty", "");
  // SQLite turns a NaN bound as a real number into NULL, so this value checks that the store does
  // not lose it that way.
  Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Preferences::SetFloat("inf", -std::numeric_limits<float>::infinity());
  ASSERT_TRUE(Preferences::Save());

  Reopen();
  EXPECT_EQ(Preferences::GetInt("Currency"), -2147483647 - 1);
  EXPECT_EQ(Preferences::GetInt("levelNumber"), 2147483647);
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Preferences::GetString(trickyKey), trickyValue);
  EXPECT_TRUE(Preferences::HasKey("empty"));
  // The non-empty fallback tells a stored empty string from a key that is not there.
  EXPECT_EQ(Preferences::GetString("empty", "default"), "");
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan", 0.0f)));
  EXPECT_EQ(Preferences::GetFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(SqlitePrefsTest, OnlySavedChangesReachTheFile) {
  Preferences::UseFile(path);
  Preferences::SetInt("a", 1);
  Preferences::SetInt("b", 2);
  ASSERT_TRUE(Preferences::Save());
  // A changed value, a deletion and a new key, so that each kind of unsaved change is shown to
  // stay out of the file.
  Preferences::SetInt("a", 10);
  Preferences::DeleteKey("b");
  Preferences::SetInt("c", 3);
  Reopen();  // no Save: the last three changes are lost, as the player would expect after a crash
  EXPECT_EQ(Preferences::GetInt("a"), 1);
  EXPECT_EQ(Preferences::GetInt("b"), 2);
  EXPECT_FALSE(Preferences::HasKey("c"));
}

TEST_F(SqlitePrefsTest, TypeReplacementDeletesAndDeleteAllPersist) {
  Preferences::UseFile(path);
  Preferences::SetInt("k", 1);
  Preferences::SetInt("gone", 1);
  Preferences::SetInt("other", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetString("k", "text");
  Preferences::DeleteKey("gone");
  ASSERT_TRUE(Preferences::Save());
  Reopen();
  // The old int must be gone, not kept beside the new text: reading the key as an int gives the
  // fallback -1 and not 1.
  EXPECT_EQ(Preferences::GetInt("k", -1), -1);
  EXPECT_EQ(Preferences::GetString("k"), "text");
  EXPECT_FALSE(Preferences::HasKey("gone"));
  EXPECT_TRUE(Preferences::HasKey("other"));

  // The clearing and the new key go out in one Save, and the order counts: "fresh" was set after
  // DeleteAll and must survive it.
  Preferences::DeleteAll();
  Preferences::SetInt("fresh", 4);
  ASSERT_TRUE(Preferences::Save());
  Reopen();
  EXPECT_FALSE(Preferences::HasKey("other"));
  EXPECT_EQ(Preferences::GetInt("fresh"), 4);
}

TEST_F(SqlitePrefsTest, CreatesMissingFolders) {
  // Neither "a" nor "b" exists, so two levels of folders have to be made.
  path = (dir / "a" / "b" / "prefs.sqlite3").string();
  Preferences::UseFile(path);
  Preferences::SetInt("x", 1);
  ASSERT_TRUE(Preferences::Save());
  Reopen();
  EXPECT_EQ(Preferences::GetInt("x"), 1);
}

// Rows the game cannot use are skipped with a warning; the good rows still load and the file
// is kept, since the store as a whole is sound.
TEST_F(SqlitePrefsTest, UnusableRowsAreSkippedWithAWarning) {
  Preferences::UseFile(path);
  Preferences::SetInt("good", 5);
  ASSERT_TRUE(Preferences::Save());
  Preferences::UseMemory();
  // The columns are key, kind and value. The rows fail in three ways: a number above 2147483647,
  // an unknown kind 9, and text under kind 0.
  Sql(path,
      "INSERT INTO prefs VALUES('huge', 0, 9000000000);"
      "INSERT INTO prefs VALUES('odd', 9, 1);"
      "INSERT INTO prefs VALUES('mistyped', 0, 'text');");
  LogCapture log;
  Preferences::UseFile(path);
  EXPECT_EQ(Preferences::GetInt("good"), 5);
  EXPECT_FALSE(Preferences::HasKey("huge"));
  EXPECT_FALSE(Preferences::HasKey("odd"));
  EXPECT_FALSE(Preferences::HasKey("mistyped"));
  // One warning for each bad row.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(AsideFiles().empty());
}

struct BadFileCase {
  const char* name;
  // Leaves the unusable file at `path` and must not keep it open, since the test reads its bytes
  // and then opens it as a store.
  std::function<void(const std::string& path)> make;
  bool needsNonRoot = false;
};

class BadStoreFileTest : public SqlitePrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

// Every kind of unusable file ends the same way: a logged error, the file moved aside intact,
// and a fresh store that works and persists.
TEST_P(BadStoreFileTest, IsMovedAsideAndAFreshStoreOpens) {
  const BadFileCase& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
  c.make(path);
  const bool isFile = fs::is_regular_file(path);
  // Read before the store is opened, to prove later that the move kept the content byte for byte.
  const std::string original = isFile ? ReadBytes(path) : "";

  LogCapture log;
  Preferences::UseFile(path);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsFragment("is not a valid store")) << c.name;
  EXPECT_FALSE(Preferences::HasKey("Currency"));

  const auto aside = AsideFiles();
  // An assert, because the lines below index aside[0].
  ASSERT_EQ(aside.size(), 1u);
  // The log has to name the new place, so that the old file can be found.
  EXPECT_TRUE(log.ContainsFragment(aside[0].string()));
  if (isFile) {
    fs::permissions(aside[0], fs::perms::owner_all);
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file was changed";
  }

  Preferences::SetInt("Currency", 77);
  ASSERT_TRUE(Preferences::Save());
  // Drops the error expected above, so the last check counts only what the second open logs.
  log.Clear();
  Reopen();
  EXPECT_EQ(Preferences::GetInt("Currency"), 77);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStoreFileTest,
    ::testing::Values(
        BadFileCase{"garbage", [](const std::string& p) { WriteBytes(p, std::string(4096, '\x5a') + "garbage"); }},
        BadFileCase{"truncated",
                    [](const std::string& p) {
                      // At least 80,000 bytes cut to a third: the header stays readable while
                      // later pages are gone.
                      MakeValidStore(p, 400);
                      fs::resize_file(p, fs::file_size(p) / 3);
                    }},
        BadFileCase{"header only",
                    [](const std::string& p) {
                      MakeValidStore(p, 10);
                      // The SQLite header is exactly 100 bytes, so the file still starts like a
                      // database but its first page is incomplete.
                      fs::resize_file(p, 100);
                    }},
        BadFileCase{"other schema",
                    [](const std::string& p) { Sql(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
        BadFileCase{"our id, wrong columns",
                    [](const std::string& p) {
                      // Id and version match a real store, so only a look at the table's columns
                      // can show that it is not one.
                      Sql(p, "PRAGMA application_id=1129465171; PRAGMA user_version=1; CREATE TABLE prefs(k, v);");
                    }},
        BadFileCase{"our id, broken row table",
                    [](const std::string& p) {
                      // Here `key` and `kind` have the right names, but there is no column for the
                      // value.
                      Sql(p, "PRAGMA application_id=1129465171; PRAGMA user_version=1; CREATE TABLE prefs(key, kind);");
                    }}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "our id, wrong
      // columns" becomes "our_id__wrong_columns".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(SqlitePrefsTest, EmptyFileIsAFreshStoreNotAnError) {
  // SQLite reads a zero-length file as a new database, so there is nothing to move aside.
  WriteBytes(path, "");
  LogCapture log;
  Preferences::UseFile(path);
  Preferences::SetInt("x", 1);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(AsideFiles().empty());
}

// A corrupt store's leftover WAL must not survive next to the fresh store, where it would be
// replayed into it.
TEST_F(SqlitePrefsTest, LeftoverJournalDoesNotFollowIntoTheFreshStore) {
  MakeValidStore(path, 300);
  fs::resize_file(path, fs::file_size(path) / 2);
  // Filler that is easy to recognize, so the check below can tell this leftover from a journal
  // that the fresh store makes for itself.
  const std::string staleWal = std::string(8192, '\x02');
  WriteBytes(path + "-wal", staleWal);
  LogCapture log;
  Preferences::UseFile(path);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  Preferences::SetInt("x", 1);
  ASSERT_TRUE(Preferences::Save());
  // A "-wal" file may exist here, as long as it is not the old one.
  EXPECT_FALSE(fs::exists(path + "-wal") && ReadBytes(path + "-wal") == staleWal);
  Reopen();
  EXPECT_EQ(Preferences::GetInt("x"), 1);
  // The halved store held key0; finding it here would mean that old content had come back into the
  // fresh one.
  EXPECT_FALSE(Preferences::HasKey("key0"));
}

// A store that is not damaged but cannot be used (a folder in its place, a file nobody may
// read, a path under a file) is left exactly where it is: the game runs on memory and says so.
TEST_F(SqlitePrefsTest, UnusableButUndamagedPlacesAreKeptAsTheyAre) {
  struct Case {
    const char* name;
    // Run inside the loop, just before the open, so each place is prepared only when its turn
    // comes.
    std::function<std::string()> make;  // returns the store path to open
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"a folder",
       [&] {
         // The inner folder makes this one non-empty, so it cannot simply be removed and replaced
         // by a file.
         fs::create_directories(dir / "folder.sqlite3" / "inner");
         return (dir / "folder.sqlite3").string();
       },
       false},
      {"under a file",
       [&] {
         // A plain file stands where a parent folder is needed, so the folders on the path cannot
         // be created.
         WriteBytes(dir / "not-a-folder", "x");
         return (dir / "not-a-folder" / "prefs.sqlite3").string();
       },
       false},
      {"unreadable",
       [&] {
         const std::string p = (dir / "unreadable.sqlite3").string();
         MakeValidStore(p, 1);
         // Root can read the file whatever its permissions, hence needsNonRoot. The content is
         // sound, so it must not be taken for damaged.
         fs::permissions(p, fs::perms::none);
         return p;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passes over this case only; GTEST_SKIP would end the test for the cases after it too.
    if (c.needsNonRoot && geteuid() == 0) continue;
    const std::string p = c.make();
    LogCapture log;
    Preferences::UseFile(p);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_NE(Preferences::Notice().find("will not be kept"), std::string::npos) << Preferences::Notice();
    Preferences::SetInt("x", 3);
    // Save has to admit the failure, while the value stays readable in memory so that play can go
    // on.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("x"), 3);
    EXPECT_TRUE(AsideFiles().empty());
    Preferences::UseMemory();
  }
}

}  // namespace

// A store the game wrote in December 2026 (two levels played, then closed) still reads as the
// player left it: renaming code never renames what is on the player's disk.
TEST_F(SqlitePrefsTest, AStoreWrittenByAnEarlierVersionReadsAsItWasLeft) {
  const char* assets = std::getenv("CRESTRUN_ASSETS");
  ASSERT_TRUE(assets && *assets) << "ctest sets CRESTRUN_ASSETS to the repository's assets folder";
  const fs::path fixture = fs::path(assets).parent_path() / "tests/engine/prefs/data/store_2026_12.sqlite3";
  ASSERT_TRUE(fs::exists(fixture)) << fixture;
  // Works on a copy in the scratch folder, since opening a store may write to it and the fixture
  // must stay the same for the next run.
  fs::copy_file(fixture, path, fs::copy_options::overwrite_existing);
  Reopen();
  // The key names are spelled out here instead of being taken from the game's code, so renaming a
  // key there cannot quietly change what this test expects.
  const std::vector<std::pair<std::string, int>> expected = {{"Car_0_Purchased", 1},
                                                             {"Car_0_Unlocked", 1},
                                                             {"Car_0_Upgrade_Engine", 3},
                                                             {"Car_0_Upgrade_Steering", 2},
                                                             {"Car_0_Upgrade_Suspension", 2},
                                                             {"Currency", 199},
                                                             {"Current_Car", 0},
                                                             {"Next_Car_To_Unlock", 1},
                                                             {"Upgrades_FirstRunDone", 1},
                                                             {"indexLevel", 2},
                                                             {"levelNumber", 3},
                                                             {"levelUpFirst", 1}};
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(Preferences::HasKey(key)) << key;
    // The fallback -1 is not among the expected values, so a lost key cannot pass, not even
    // Current_Car, whose value is 0.
    EXPECT_EQ(Preferences::GetInt(key, -1), value) << key;
  }
  EXPECT_TRUE(AsideFiles().empty());
}
