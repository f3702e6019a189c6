// The module order of game/README.md holds for every include of the tree, and the check itself
// catches what it is there to catch.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/layering/layering_check.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using layering::Allowed;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a missing README shows up
// only through what the parser makes of empty text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Formats a list for a failure message, one indented entry per line; an empty list gives an empty
// string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// Includes that point up the order and are tolerated for a while. None are: a new one needs a
// reason written here, and an entry that no longer matches fails the test, so the list cannot
// outlive the include it names.
const std::vector<Allowed> kKnownUpwardIncludes = {};

}  // namespace

TEST(Layering, EveryIncludeFollowsTheModuleOrder) {
  const fs::path root = CRESTRUN_SOURCE_DIR;
  std::vector<std::string> errors;
  const auto order = layering::ParseModuleOrder(ReadFile(root / "game/README.md"), errors);
  // Stops here on an unsound table, since judging includes against a broken order would bury the
  // real cause under misleading problems.
  ASSERT_TRUE(errors.empty()) << "game/README.md:\n" << Lines(errors);
  const auto includes = layering::ScanIncludes(root);
  // With nothing scanned, Check would have no include to object to and the test would pass without
  // having looked at the tree.
  ASSERT_GT(includes.size(), 1000u) << "the scan found too few includes to have read the tree";
  const auto problems = layering::Check(order, includes, kKnownUpwardIncludes);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The fuzz targets are built only where clang is installed, so a moved header would otherwise
// first break them in CI: every quoted include they make names a file of the tree.
TEST(Layering, TheFuzzTargetsIncludeOnlyFilesThatExist) {
  const fs::path root = CRESTRUN_SOURCE_DIR;
  const auto includes = layering::ScanIncludes(root, {"fuzz"});
  ASSERT_GT(includes.size(), 10u) << "the scan found too few includes to have read fuzz/";
  std::vector<std::string> missing;
  for (const auto& include : includes) {
    // Angle includes are searched for in system and library folders, so their absence from the
    // tree proves nothing.
    if (include.angle) continue;
    // A quoted include may be written from the repository root or relative to the including file's
    // own folder; it counts as missing only when both lookups fail.
    const fs::path beside = (root / include.file).parent_path() / include.target;
    if (!fs::exists(root / include.target) && !fs::exists(beside))
      missing.push_back(include.file + ":" + std::to_string(include.line) + ": " + include.target);
  }
  EXPECT_TRUE(missing.empty()) << Lines(missing);
}

// A small tree written for each case shows what the check reports.
class LayeringCheck : public ::testing::Test {
 protected:
  // Builds a small tree that keeps the order, in a folder named after the running test, so each
  // test adds just the files it is about.
  void SetUp() override {
    root_ =
        test_out::FreshFolder(fs::path("layering") / ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The rows form a chain: flow uses progression, which uses framework, which uses engine. The
    // row under "## After" lies past the end of the module order section and is there for the
    // parser to leave out.
    Write("game/README.md",
          "# game\n\n## Module order\n\n"
          "| module | owns | may use |\n|---|---|---|\n"
          "| `framework` | helpers | `engine` |\n"
          "| `progression` | the wallet | `framework` |\n"
          "| `flow` | the level | `progression`, `sdk` |\n\n"
          "## After\n| `ignored` | not | `flow` |\n");
    Write("engine/core/log.h", "#pragma once\n");
    Write("sdk/publisher/mgp.h", "#pragma once\n#include \"engine/core/log.h\"\n");
    Write("game/framework/event.h", "#pragma once\n#include \"engine/core/log.h\"\n");
    Write("game/progression/wallet.h", "#pragma once\n#include \"game/framework/event.h\"\n");
    // flow's row names progression and sdk but not framework, so the last include is in order only
    // because permissions carry through progression to what it may use.
    Write("game/flow/level.cpp",
          "#include \"game/progression/wallet.h\"\n#include \"sdk/publisher/mgp.h\"\n"
          "#include \"game/framework/event.h\"\n");
  }

  // Replaces any file already at the path. The temporary stream closes at the end of the
  // statement, so the text is on disk before a scan reads it.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }

  // Parses and scans afresh on each call, so files written between two calls are seen. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> Problems(const std::vector<Allowed>& allowed = {}) {
    std::vector<std::string> errors;
    const auto order = layering::ParseModuleOrder(ReadFile(root_ / "game/README.md"), errors);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
    return layering::Check(order, layering::ScanIncludes(root_), allowed);
  }

  fs::path root_;
};

TEST_F(LayeringCheck, AnOrderedTreeHasNoProblems) { EXPECT_TRUE(Problems().empty()) << Lines(Problems()); }

TEST_F(LayeringCheck, ReportsEachIncludeAgainstTheOrderByFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"game/progression/buy.cpp", "#include <vector>\n\n#include \"game/flow/level.h\"\n",
       "game/progression/buy.cpp:3: includes game/flow/level.h, but game/README.md lets progression "
       "use only engine, framework"},
      {"game/progression/report.cpp", "#include \"sdk/publisher/mgp.h\"\n",
       "game/progression/report.cpp:1: includes sdk/publisher/mgp.h"},
      {"engine/core/hook.cpp", "  #  include \"game/framework/event.h\"\n",
       "engine/core/hook.cpp:1: includes game/framework/event.h, but engine may use only engine"},
      {"sdk/publisher/mgp.cpp", "#include \"game/flow/level.h\"\n",
       "sdk/publisher/mgp.cpp:1: includes game/flow/level.h, but sdk may use only engine and sdk"},
      {"game/flow/window.cpp", "#include <SDL2/SDL.h>\n",
       "game/flow/window.cpp:1: includes SDL2/SDL.h, but only the engine talks to this library"},
      {"game/framework/store.cpp", "#include <sqlite3.h>\n", "game/framework/store.cpp:1: includes sqlite3.h"},
      {"app/main.cpp", "#include <bullet/btBulletDynamicsCommon.h>\n",
       "app/main.cpp:1: includes bullet/btBulletDynamicsCommon.h, but only the engine"},
      {"game/flow/fixture.cpp", "#include \"tests/test_out.h\"\n",
       "game/flow/fixture.cpp:1: includes tests/test_out.h, but product code never includes tests"},
      {"game/audio/mixer.cpp", "#include \"engine/core/log.h\"\n",
       "game/audio has no row in game/README.md's module order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Empties and rebuilds the tree for each case. All cases share one test name and so one
    // folder; without this, the second case would also report the first one's buy.cpp and the
    // count of one would fail.
    SetUp();
    Write(c.file, c.text);
    const auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u) << Lines(problems);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and an expected text may stop before the end of the message.
    EXPECT_EQ(problems.front().rfind(c.expected, 0), 0u) << problems.front();
  }
}

// The counterpart of the refused cases: the same SDL2 and sqlite3 headers raise nothing when the
// engine or the sdk includes them, and app may include a game module.
TEST_F(LayeringCheck, OnlyTheEngineUsesItsLibrariesAndTheSdkItsLog) {
  Write("engine/render/device.cpp", "#include <epoxy/gl.h>\n#include <SDL2/SDL.h>\n");
  Write("sdk/publisher/mgp.cpp", "#include <sqlite3.h>\n");
  Write("app/main.cpp", "#include \"game/flow/level.h\"\n#include <vector>\n");
  EXPECT_TRUE(Problems().empty()) << Lines(Problems());
}

TEST_F(LayeringCheck, AllowListToleratesItsEntriesAndReportsStaleOnes) {
  Write("game/progression/buy.cpp", "#include \"game/flow/level.h\"\n");
  EXPECT_TRUE(Problems({{"game/progression/buy.cpp", "game/flow/level.h"}}).empty());

  // The first entry still matches buy.cpp and keeps it silent. wallet.h includes only the
  // framework header, so the second entry matches nothing and yields the single line expected.
  const auto stale =
      Problems({{"game/progression/buy.cpp", "game/flow/level.h"}, {"game/progression/wallet.h", "game/flow/level.h"}});
  ASSERT_EQ(stale.size(), 1u) << Lines(stale);
  EXPECT_EQ(stale.front(),
            "allow-list entry game/progression/wallet.h -> game/flow/level.h matches no upward "
            "include any more; remove it from the list");
}

TEST(LayeringOrder, RejectsTablesThatCannotOrderAnything) {
  struct Case {
    const char* name;
    const char* table;
    const char* expected;
  };
  // In the cycle case a leads to b and b back to a. In the "no module" case the name lacks its
  // backticks, and rows are counted from 1 below the header.
  const Case cases[] = {
      {"cycle", "| `a` | x | `b` |\n| `b` | y | `a` |\n", "the module order has a cycle through `a`"},
      {"unknown", "| `a` | x | `nowhere` |\n", "`a` may use `nowhere`, which has no row"},
      {"no module", "| a | x | `engine` |\n", "module order row 1 needs a `module`"},
      {"empty", "", "the module order table has no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    // The heading and table header are supplied here, so a case holds rows only, and the empty
    // case leaves a header with no rows.
    layering::ParseModuleOrder(std::string("## Module order\n\n| module | owns | may use |\n|---|---|---|\n") + c.table,
                               errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind(c.expected, 0), 0u) << errors.front();
  }
  std::vector<std::string> errors;
  layering::ParseModuleOrder("# no order here\n", errors);
  // Comparing the whole list also shows that a missing section gives this one error, with no
  // second complaint about missing rows.
  EXPECT_EQ(errors, std::vector<std::string>{"no \"## Module order\" section"});
}

TEST(LayeringModules, NamesTheModuleOfAPath) {
  // Most game paths give their first folder, but content keeps two levels, and a file directly
  // under game/ gives its name without the extension.
  const std::pair<const char*, const char*> cases[] = {
      {"engine/ui/text.cpp", "engine"},
      {"sdk/publisher/mgp.h", "sdk"},
      {"app/crestrun_main.cpp", "app"},
      {"game/flow/level_service.h", "flow"},
      {"game/content/levels/level_scenes.cpp", "content/levels"},
      {"game/shared_types.h", "shared_types"},
      {"tests/app/test_game_session.cpp", ""},
  };
  for (const auto& [path, module] : cases) EXPECT_EQ(layering::ModuleOf(path), module) << path;
}
