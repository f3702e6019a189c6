// crestrun-author as a level designer meets it: copies of the shipped levels with the mistakes a
// designer makes, the atomic replacement of a bake's files, the seed kept in the file, and the
// pictures of the track.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/crestrun_author.h"
#include "app/crestrun_author_files.h"
#include "app/crestrun_author_render.h"
#include "engine/assets/assets.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/content/levels/level_scenes.h"
#include "game/content/track/track_templates.h"
#include "game/terrain/level_check.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/track_level.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Quorvel::Crestrun::TrackLevel;

namespace {

// Returns an empty string for a file that cannot be opened.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to the folder, so equality of two maps covers file names as well as
  // contents and shows added or deleted files. Folders themselves are not recorded, so an empty
  // one goes unnoticed.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadBytes(e.path());
  return files;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int LineOf(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  return at == std::string::npos
             ? 0
             : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string EditJson(const std::string& text, const std::function<void(Json&)>& edit) {
  // The ordered JSON type keeps the keys in file order, and two-space indentation with a closing
  // line break is the layout of the shipped levels. The lenient test depends on both when it
  // compares a dump with shipped bytes.
  Json j = Json::parse(text);
  edit(j);
  return j.dump(2) + "\n";
}

std::string Replace(const std::string& text, const std::string& pattern, const std::string& with) {
  // Changes the first match alone and returns the text as it was if nothing matches. Unlike
  // EditJson it can write text that no JSON value could hold.
  return std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
}

// Exit code and both streams of one run of the tool.
struct Result {
  int code = 0;
  std::string out, err;
};

// Runs the tool inside the test process; the first argument is the level, the rest are commands
// and options.
Result Author(std::vector<std::string> args) {
  std::ostringstream out, err;
  Result r;
  r.code = crestrun_author::Run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Base of the tests that work on copies of shipped levels, in a folder of their own named after
// the test.
class AuthorChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = test_out::FreshFolder(fs::path("crestrun-author-checks") / test);
  }

  // A copy of a shipped level and its heights in `folder`, the level's text passed through `edit`.
  fs::path CopyShipped(const std::string& name, const std::string& folder,
                       const std::function<std::string(const std::string&)>& edit = {}) {
    const fs::path from = engine::Assets::Resolve("levels/" + name + ".json");
    const fs::path to = dir / folder / (name + ".json");
    fs::create_directories(to.parent_path());
    const std::string text = ReadBytes(from);
    // An empty edit function tests as false, and the level is then copied byte for byte.
    WriteBytes(to, edit ? edit(text) : text);
    // The heights are copied unedited, so an edit of the level can make the two disagree.
    // copy_file throws if the target exists, so a folder can receive the same level once unless it
    // is removed in between.
    fs::copy_file(engine::Assets::Resolve("levels/" + name + ".heights.json"), dir / folder / (name + ".heights.json"));
    return to;
  }

  fs::path dir;
};

}  // namespace

// Each mistake stops the bake with a message that names the file, the place and what would be
// right, exits non-zero and leaves every file of the folder as it was; `check` finds the same.
TEST_F(AuthorChecks, MistakesInALevelStopTheBakeWithTheirPlaceAndLeaveEveryFileAsItWas) {
  // One mistake: the edit that makes it, the commands to run on the result, and texts that must
  // all appear in the error output. code is the expected exit code, and alsoByCheck repeats the
  // case with the `check` command.
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    std::vector<std::string> args;
    std::vector<std::string> messages;  // "@LINE(text)" is replaced by the line where text stands in the edited file
    int code = 1;
    bool alsoByCheck = true;
  };
  // Counted in the shipped level, so the expected "(N times)" follows that file when its flags
  // change. More than one is needed, or the summary of repeats would not be tested.
  const int regularFlags =
      Occurrences(ReadBytes(engine::Assets::Resolve("levels/level_03.json")), "\"templateName\": \"Regular_flag\"");
  ASSERT_GT(regularFlags, 1);
  // The last three cases are not repeated with `check`, because their messages come from the
  // commands given. In the heights case, a 160 map has 161 x 161 = 25921 heights and a 200 map
  // needs 201 x 201 = 40401.
  const std::vector<Case> cases = {
      {"a misspelled key",
       [](const std::string& t) { return Replace(t, "\"mapsResolution\":", "\"mapResolution\":"); },
       {"bake"},
       {"/mapResolution: unknown key 'mapResolution' at line @LINE(\"mapResolution\") in TrackLevel; "
        "did you mean 'mapsResolution'?"}},
      {"an unknown key in a node",
       [](const std::string& t) {
         // Goes in front of the first normalAngle in the file, which belongs to node 0, and puts
         // the new key on a line of its own so that the reported line number can be checked.
         return Replace(t, "\"normalAngle\":", "\"designerNote\": \"steep\",\n      \"normalAngle\":");
       },
       {"bake"},
       {"/nodes/0/designerNote: unknown key 'designerNote' at line @LINE(\"designerNote\") in TrackLevelNode"}},
      {"a negative road width",
       [](const std::string& t) { return Replace(t, "\"roadWidthMin\": [-0-9.e]+", "\"roadWidthMin\": -0.1"); },
       {"bake"},
       {"/roadSettings/roadWidthMin: roadWidthMin -0.1 is outside the allowed range 0 to 1"}},
      {"flags beyond the end of the road",
       [](const std::string& t) { return Replace(t, "\"Flags_PctEnd\": [-0-9.e]+", "\"Flags_PctEnd\": 3.0"); },
       {"bake"},
       {"/placer/Flags_PctEnd: Flags_PctEnd 3 is outside the allowed range 0 to 1"}},
      {"an obstacle run beyond the road",
       [](const std::string& t) {
         // Edited as JSON because the value sits under a list index that a text pattern could not
         // single out easily.
         return EditJson(t, [](Json& j) { j["placer"]["MObstacles_TemplatesToUse"][0]["PctPathEnd"] = 1.5; });
       },
       {"bake"},
       {"/placer/MObstacles_TemplatesToUse/0/PctPathEnd: PctPathEnd 1.5 is outside the allowed range 0 to 1"}},
      {"a noise strength above 1",
       [](const std::string& t) {
         return EditJson(t, [](Json& j) { j["nodes"][1]["noiseSettings"]["strength"] = 2; });
       },
       {"bake"},
       {"/nodes/1/noiseSettings/strength: strength 2 is outside the allowed range 0 to 1"}},
      {"a node beside the terrain",
       [](const std::string& t) { return EditJson(t, [](Json& j) { j["nodes"][2]["position"]["x"] = 900; }); },
       {"bake"},
       {"/nodes/2/position: node 2 at (900, ", "lies outside the terrain: x must be within 0 to 376"}},
      {"a node high above the terrain",
       [](const std::string& t) { return EditJson(t, [](Json& j) { j["nodes"][3]["position"]["y"] = 200; }); },
       {"bake"},
       {"/nodes/3/position: node 3 at (", ", 200, ", "y within 0 to 35.5556"}},
      {"a number too large for any value",
       [](const std::string& t) {
         // Has to be a text edit: 1e999 does not fit a double, so a parsed document could not
         // carry it.
         return Replace(t, "\"noiseMixStrength\": [-0-9.e]+", "\"noiseMixStrength\": 1e999");
       },
       {"bake"},
       {"line @LINE(1e999), column ", "the number 1e999 is too large"}},
      {"an unknown flag template, named once",
       [](const std::string& t) {
         return Replace(t, "\"RegularFlagTemplate\": \"Regular_flag\"", "\"RegularFlagTemplate\": \"Regular_flg\"");
       },
       {"bake"},
       {"/placer/RegularFlagTemplate: RegularFlagTemplate names an unknown template 'Regular_flg'"}},
      {"baked objects of an unknown template, summarised",
       [](const std::string& t) {
         // Replaces every match, unlike Replace, because the expected count covers all the flags.
         return std::regex_replace(t, std::regex("\"templateName\": \"Regular_flag\""),
                                   "\"templateName\": \"Regular_flg\"");
       },
       {"destroy-outer-obstacles"},
       {"loading the level failed", "placed object 'Regular_flg' under 'Flags' names an unknown template; left out (" +
                                        std::to_string(regularFlags) + " times)"}},
      {"heights of another map size",
       [](const std::string& t) { return Replace(t, "\"mapsResolution\": 160", "\"mapsResolution\": 200"); },
       {"place-flags"},
       {"level_03.heights.json holds 25921 heights, the terrain of a 160 map, but mapsResolution is 200 (40401 "
        "heights); "
        "run 'crestrun-author ",
        " bake' to bake the terrain again at the new resolution"},
       1,
       false},
      {"objects placed on heights that are not saved",
       nullptr,
       {"reset-heights", "place-flags"},
       {"'place-flags' placed objects on the heights 'reset-heights' made, but those heights are not saved: add "
        "'save-heights' after 'reset-heights'"},
       1,
       false},
      {"a preview of the layer no bake builds",
       nullptr,
       {"bake", "--preview", "NodesNoiseMask", "out.png"},
       {"layer 'NodesNoiseMask' is never built"},
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case, since CopyShipped cannot copy the heights over an existing file.
    fs::remove_all(dir / "case");
    const fs::path level = CopyShipped("level_03", "case", c.edit);
    // The edited text, not the shipped one: expected line numbers are looked up in what the tool
    // reads.
    const std::string text = ReadBytes(level);
    const auto before = Snapshot(dir / "case");
    std::vector<std::string> args = {level.string()};
    // The picture path points into the case folder, so a picture written by mistake would show up
    // in the comparison with the earlier snapshot.
    for (const std::string& a : c.args) args.push_back(a == "out.png" ? (dir / "case" / a).string() : a);
    std::vector<std::vector<std::string>> runs = {args};
    if (c.alsoByCheck) runs.push_back({level.string(), "check"});
    for (const auto& run : runs) {
      SCOPED_TRACE(run.back());
      const Result r = Author(run);
      EXPECT_EQ(r.code, c.code) << r.err;
      // Taken by value because the placeholder is replaced in this copy; the table has to stay
      // intact for the second run.
      for (std::string m : c.messages) {
        // The match holds iterators into m, so m must not change until the new text is complete.
        // In "line @LINE(1e999), column " the captured part is "1e999", and LineOf turns it into
        // the number. One placeholder per message is handled.
        const std::smatch at = [&] {
          std::smatch s;
          std::regex_search(m, s, std::regex("@LINE\\((.*?)\\)"));
          return s;
        }();
        if (!at.empty())
          m = m.substr(0, static_cast<size_t>(at.position(0))) + std::to_string(LineOf(text, at[1].str())) +
              m.substr(static_cast<size_t>(at.position(0) + at.length(0)));
        EXPECT_NE(r.err.find(m), std::string::npos) << "expected: " << m << "\nstderr: " << r.err;
      }
      // Exit code 1 marks trouble with the level, and its message has to name the file. The case
      // with code 2 is about a command option, where no level name is required.
      if (c.code == 1) {
        EXPECT_NE(r.err.find(level.string()), std::string::npos) << r.err;
      }
      // Checked after each run, which also shows that `check` was given the same files as the bake
      // before it.
      EXPECT_EQ(Snapshot(dir / "case"), before);
    }
  }
}

TEST_F(AuthorChecks, AnUnknownTemplateIsReportedOnceHoweverOftenTheBakeWouldMeetIt) {
  const fs::path level = CopyShipped("level_03", "level", [](const std::string& t) {
    return Replace(t, "\"RegularFlagTemplate\": \"Regular_flag\"", "\"RegularFlagTemplate\": \"Regular_flg\"");
  });
  const Result r = Author({level.string(), "bake"});
  EXPECT_EQ(r.code, 1);
  // The level has several regular flags, so a message for each one placed would repeat the name.
  // One occurrence in the whole error text means one message.
  EXPECT_EQ(Occurrences(r.err, "Regular_flg"), 1) << r.err;
}

TEST_F(AuthorChecks, LenientTurnsUnknownKeysIntoWarningsAndKeepsThemInTheFile) {
  const fs::path level = CopyShipped("level_03", "level", [](const std::string& t) {
    return EditJson(t, [](Json& j) {
      // Three unknown keys at different depths: at the top, inside a node, and inside an object
      // that the bake makes anew. The first two can be kept; the third goes with its list.
      j["designerNote"] = "make the second hill steeper";
      j["nodes"][1]["normalAngel"] = 12;
      j["placedObjects"][0]["painted"] = true;
    });
  });
  const Result strict = Author({level.string(), "bake"});
  EXPECT_EQ(strict.code, 1);
  EXPECT_NE(strict.err.find("/nodes/1/normalAngel: unknown key 'normalAngel'"), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("did you mean 'normalAngle'?"), std::string::npos) << strict.err;
  // A strict run counts all the unknown keys before it gives up, and since it writes nothing, the
  // lenient run below starts from the same file.
  EXPECT_NE(strict.err.find("3 errors; nothing written"), std::string::npos) << strict.err;

  const Result lenient = Author({level.string(), "bake", "--lenient"});
  ASSERT_EQ(lenient.code, 0) << lenient.err;
  EXPECT_NE(lenient.err.find("warning: " + level.string() + ": /designerNote: unknown key 'designerNote'"),
            std::string::npos)
      << lenient.err;
  // The baked list is made again, so its old entry's key cannot be kept: said, not dropped quietly.
  EXPECT_NE(lenient.err.find("/placedObjects/0/painted: unknown key not kept"), std::string::npos) << lenient.err;
  const Json baked = Json::parse(ReadBytes(level));
  EXPECT_EQ(baked.at("designerNote"), "make the second hill steeper");
  EXPECT_EQ(baked.at("nodes").at(1).at("normalAngel"), 12);
  // What the tables know bakes exactly as the shipped level does.
  Json known = baked;
  // "painted" needs no erasing, since it was lost with the old object list. With the two kept keys
  // gone, the text must equal the shipped level, so carrying them along disturbed neither values
  // nor key order.
  known.erase("designerNote");
  known["nodes"][1].erase("normalAngel");
  EXPECT_EQ(known.dump(2) + "\n", ReadBytes(engine::Assets::Resolve("levels/level_03.json")));
}

TEST_F(AuthorChecks, TheSeedOfABakeIsKeptInTheLevelSoThatALaterBakeGivesTheSameLayout) {
  const fs::path level = CopyShipped("level_03", "level");
  ASSERT_EQ(Author({level.string(), "bake", "--seed", "77"}).code, 0);
  EXPECT_EQ(engine::Assets::Load<TrackLevel>(level.string()).seed, 77);
  const std::string seeded = ReadBytes(level);
  // Run without --seed, so the 77 has to come from the file. Equal bytes show that the layout
  // depends on nothing else that changed between the two runs.
  ASSERT_EQ(Author({level.string(), "bake"}).code, 0);
  EXPECT_EQ(ReadBytes(level), seeded);
  // Rules out that the first bake ignored the seed and wrote the shipped level again.
  EXPECT_NE(seeded, ReadBytes(engine::Assets::Resolve("levels/level_03.json")));
}

TEST_F(AuthorChecks, ANoiseNodeSeededFromTheClockIsAWarningNamingTheNode) {
  const fs::path level = CopyShipped("level_05", "level", [](const std::string& t) {
    // Allowed in a level, so the exit code stays 0. No bytes are compared here, because noise
    // seeded from the clock differs from run to run.
    return EditJson(t, [](Json& j) { j["nodes"][4]["noiseSettings"]["randomSeed"] = true; });
  });
  const Result r = Author({level.string(), "bake"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + level.string() +
                       ": /nodes/4/noiseSettings/randomSeed: node 4 seeds its road "
                       "noise from the clock, so every bake of this level differs"),
            std::string::npos)
      << r.err;
}

// The shipped levels pass every check, and baking them again gives their files byte for byte.
TEST_F(AuthorChecks, EveryShippedLevelPassesTheChecksAndBakesByteIdentical) {
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    // Two digits with a leading zero, from level_01 to level_10, as the files are named.
    std::snprintf(name, sizeof name, "level_%02d", i);
    SCOPED_TRACE(name);
    const fs::path level = CopyShipped(name, name);
    // Taken before both commands: `check` must write nothing, and the bake must write what was
    // there. A change in what a bake produces fails here until the shipped levels are baked again.
    const auto shipped = Snapshot(dir / name);
    const Result check = Author({level.string(), "check"});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out, std::string(name) + ".json: no errors\n");
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(Snapshot(dir / name), shipped);
    const Result bake = Author({level.string(), "bake"});
    EXPECT_EQ(bake.code, 0) << bake.err;
    EXPECT_EQ(Snapshot(dir / name), shipped);
  }
}

TEST_F(AuthorChecks, CheckListsEveryProblemAndWritesNothing) {
  const fs::path level = CopyShipped("level_03", "level", [](const std::string& t) {
    return EditJson(t, [](Json& j) {
      // Three independent mistakes, a value out of range, a node off the terrain and a misspelled
      // key, so that a check stopping at the first would miss the count of 3. The misspelled key
      // is added beside the real mapsResolution, which keeps its value.
      j["placer"]["Colliders_PctEnd"] = -1;
      j["nodes"][0]["position"]["z"] = -40;
      j["mapResolutoin"] = 3;
    });
  });
  const auto before = Snapshot(dir / "level");
  const Result r = Author({level.string(), "check"});
  EXPECT_EQ(r.code, 1);
  for (const char* m :
       {"/placer/Colliders_PctEnd: Colliders_PctEnd -1 is outside", "/nodes/0/position: node 0 at",
        "/mapResolutoin: unknown key 'mapResolutoin'", "did you mean 'mapsResolution'?", ": 3 errors\n"})
    EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
  EXPECT_EQ(Snapshot(dir / "level"), before);
}

// Covers a missing letter, different case, an extra letter and two letters swapped, all of which
// must find their key. An empty result means no suggestion, as for "colour", which resembles
// nothing in the list.
TEST(AuthorKeySuggestions, TheNearestKnownKeyIsSuggestedOnlyWhenItIsClose) {
  const std::vector<std::string> keys = {"mapsResolution", "roadWidthMin", "roadWidthMax",
                                         "Flags_PctEnd",   "seed",         "size"};
  struct Case {
    const char* typed;
    const char* suggested;
  };
  const Case cases[] = {
      {"mapResolution", "mapsResolution"},
      {"mapsresolution", "mapsResolution"},
      {"roadWidthMn", "roadWidthMin"},
      {"Flags_PctEnds", "Flags_PctEnd"},
      {"sede", "seed"},
      {"colour", ""},
      {"heightsFile", ""},
      {"x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Quorvel::Crestrun::NearestKey(c.typed, keys), c.suggested) << c.typed;
}

// The files of one run are replaced together: when the second cannot be, the first keeps its
// old bytes, and no scratch file is left behind.
TEST(AuthorOutputFiles, AFailureWithTheSecondFileLeavesTheFirstUntouched) {
  const fs::path dir = test_out::FreshFolder("crestrun-author-files");
  // arrange adds the second file in a way that makes the commit fail; the first file is the same
  // in all cases.
  struct Case {
    const char* name;
    std::function<void(crestrun_author::OutputFiles&, const fs::path& second)> arrange;
  };
  const std::vector<Case> cases = {
      {"the second cannot be written (its folder is missing)",
       [&](crestrun_author::OutputFiles& files, const fs::path&) { files.Add(dir / "missing" / "b.json", "new b"); }},
      {"the second is a folder",
       [&](crestrun_author::OutputFiles& files, const fs::path& second) {
         fs::create_directories(second);
         files.Add(second, "new b");
       }},
      {"the second cannot be moved into place",
       [&](crestrun_author::OutputFiles& files, const fs::path& second) {
         WriteBytes(second, "old b");
         files.Add(second, "new b");
         // Makes the move itself fail, although the new contents can be written and the target is
         // an ordinary file.
         files.failMoveForTesting = 1;
       }},
      {"the second writer fails",
       [&](crestrun_author::OutputFiles& files, const fs::path& second) {
         // A file may also be produced by a callback, which reports failure by returning false.
         files.Add(second, [](const fs::path&) { return false; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "set");
    fs::create_directories(dir / "set");
    WriteBytes(dir / "set" / "a.json", "old a");
    // Taken before arrange runs, so whatever the case itself puts at b.json is not part of it.
    // That is why b.json is erased from both sides further down.
    const auto before = Snapshot(dir / "set");
    std::string error;
    {
      // The block ends the life of files before the folder is read, so scratch files removed by
      // its destructor count as removed.
      crestrun_author::OutputFiles files;
      files.Add(dir / "set" / "a.json", "new a");
      c.arrange(files, dir / "set" / "b.json");
      EXPECT_FALSE(files.Commit(&error));
    }
    // The error has to name the file that failed, not the first one of the set.
    EXPECT_NE(error.find("b.json"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir / "set" / "a.json"), "old a");
    // Only what was there before (and the folder a case made) is left.
    auto after = Snapshot(dir / "set");
    after.erase("b.json");
    auto expected = before;
    expected.erase("b.json");
    EXPECT_EQ(after, expected);
  }

  fs::remove_all(dir / "set");
  fs::create_directories(dir / "set");
  // The counterpart without a fault. The folder must hold exactly the two new files while files is
  // still alive, so scratch files have to be gone by the time Commit returns.
  crestrun_author::OutputFiles files;
  files.Add(dir / "set" / "a.json", "new a");
  files.Add(dir / "set" / "b.json", "new b");
  std::string error;
  ASSERT_TRUE(files.Commit(&error)) << error;
  EXPECT_EQ(Snapshot(dir / "set"), (std::map<std::string, std::string>{{"a.json", "new a"}, {"b.json", "new b"}}));
}

TEST_F(AuthorChecks, ABakeWhosePictureCannotBeWrittenLeavesTheLevelAndItsHeightsAsTheyWere) {
  const fs::path level = CopyShipped("level_03", "level", [](const std::string& t) {
    // The changed spacing gives the bake something new to write. With an unedited level the files
    // would match afterwards even if they had been replaced.
    return Replace(t, "\"Flags_DistanceBetween\": [-0-9.e]+", "\"Flags_DistanceBetween\": 9.0");
  });
  fs::create_directories(dir / "level" / "mask.png");  // a folder where the picture would go
  const auto before = Snapshot(dir / "level");
  const Result r = Author({level.string(), "bake", "--preview", "RoadMask", (dir / "level" / "mask.png").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("mask.png is not a file; nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(dir / "level"), before);
}

// The top view shows the road apart from the ground, and the start and finish markers where the
// level's path puts the car's start and the win collider.
TEST_F(AuthorChecks, TheTopViewShowsTheRoadAndTheStartAndFinishWhereThePathSays) {
  const fs::path level = CopyShipped("level_03", "level");
  const fs::path png = dir / "top.png";
  const Result r = Author({level.string(), "render", "--top", png.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("top.png: 1024 x 1024 px"), std::string::npos) << r.out;
  int w = 0, h = 0, channels = 0;
  // Forces three bytes per pixel, the stride that the lookup below uses.
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 1024);

  // The road as the level scene builds it.
  const TrackLevel track = engine::Assets::Load<TrackLevel>(level.string());
  // Builds the same track in this process as a reference for the picture. The reset comes first,
  // the templates are registered before the scene that names them is built, and Init runs before
  // the path is asked for.
  engine::Runtime::Reset(true);
  RegisterTrackTemplates();
  Quorvel::Crestrun::TrackScene scene = Quorvel::Crestrun::BuildTrack(track, nullptr);
  scene.pathGenerator->Init();
  const auto path = scene.root->Get<engine::PathComponent>()->sharedPath();
  ASSERT_TRUE(path);
  // The picture covers the terrain: x to the right, z up.
  auto at = [&](const engine::Vector3& world) {
    const int x = static_cast<int>(world.x / track.size.x * static_cast<float>(w));
    // Rows count from the top while z grows upwards: half of the terrain's depth gives 1024 - 1 -
    // 512 = 511.
    const int y = h - 1 - static_cast<int>(world.z / track.size.z * static_cast<float>(h));
    const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
  };
  auto near = [](const engine::Color& a, const engine::Color& b) {
    // The three channel differences together must stay below 0.08, about 20 steps of 255, which
    // leaves room for rounding to bytes.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f;
  };
  EXPECT_TRUE(near(at(path->GetPointAtDistance(content::levels::kCarStartDistance, engine::EndOfPathInstruction::Stop)),
                   crestrun_author::kStartMarkerColor));
  // The finish is read from the baked win collider, not computed from the path, so the marker is
  // compared with what the level file holds.
  engine::Vector3 finish;
  for (const auto& o : track.placedObjects)
    if (o.templateName == "WinCollider") finish = o.position;
  EXPECT_TRUE(near(at(finish), crestrun_author::kFinishMarkerColor));

  int road = 0, differs = 0, samples = 0;
  // Samples every 17 units and leaves out 60 at both ends, away from where the road begins and
  // stops.
  for (float d = 60.0f; d < path->length() - 60.0f; d += 17.0f, ++samples) {
    const engine::Vector3 p = path->GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
    const engine::Vector3 dir = path->GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
    // A horizontal direction square to the road, 40 units long, which gives a point on the ground
    // beside it.
    const engine::Vector3 side = engine::Vector3::Cross(engine::Vector3::up(), dir).normalized() * 40.0f;
    road += near(at(p), crestrun_author::kRoadColor);
    const engine::Color a = at(p), b = at(p + side);
    // Asks for nearly twice the tolerance of near, so that road and ground differ clearly. The
    // comparison adds 1 or 0.
    differs += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
  }
  // With too few samples the shares below would say little. Of 20 samples, more than 16 must show
  // the road colour and more than 18 a contrast with the ground beside them.
  ASSERT_GT(samples, 10);
  EXPECT_GT(road, samples * 8 / 10) << road << " of " << samples;
  EXPECT_GT(differs, samples * 9 / 10) << differs << " of " << samples;
  stbi_image_free(pixels);
  // Clears the scene built above, so that later tests in this process do not start with it.
  engine::Runtime::Reset();
}

TEST_F(AuthorChecks, TheStartViewIsTheDriversViewAndLeavesTheLevelAlone) {
  const fs::path level = CopyShipped("level_01", "level");
  const auto before = Snapshot(dir / "level");
  const fs::path png = dir / "start.png";
  const Result r = Author({level.string(), "render", "--view", "start", png.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // Rendering reads the level and must not bake it. The picture goes outside the compared folder.
  EXPECT_EQ(Snapshot(dir / "level"), before);
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Sky above, ground below: the top and bottom rows differ.
  const unsigned char* top = pixels + static_cast<size_t>(w / 2) * 3;
  // The middle pixel of the last row, in the same column as top.
  const unsigned char* bottom =
      pixels + (static_cast<size_t>(h - 1) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 3;
  // The bytes are promoted to int before the subtraction, so negative differences are fine. The
  // threshold is 30 of a possible 765.
  EXPECT_GT(std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]), 30);
  stbi_image_free(pixels);
}

// watch bakes and draws at once, then again each time the file is saved: a save with a mistake
// prints the problem and leaves the files of the last good round alone.
TEST_F(AuthorChecks, WatchBakesAndDrawsOnEverySaveAndPrintsTheProblemsItMeets) {
  const fs::path level = CopyShipped("level_03", "level");
  const fs::path png = dir / "level" / "level_03.top.png";
  // The watching thread writes to both streams, so the normal path reads them only after get() has
  // returned.
  std::ostringstream out, err;
  auto watching = std::async(std::launch::async, [&] {
    // Two rounds end the watch by themselves: the bake at the start and the one after the save.
    return crestrun_author::Run({level.string(), "watch", "--rounds", "2"}, out, err);
  });
  // Waits up to 600 x 50 ms = 30 seconds for the first picture.
  for (int i = 0; i < 600 && !fs::exists(png); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(png));
  // A picture that exists does not prove that the round is over; the pause gives it time to finish
  // before the level is saved again.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Kept to show later that the failed round did not draw over it.
  const std::string picture = ReadBytes(png);
  const std::string spoiled = Replace(ReadBytes(level), "\"Flags_PctEnd\": [-0-9.e]+", "\"Flags_PctEnd\": 3.0");
  WriteBytes(level, spoiled);
  if (watching.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::raise(SIGINT);  // ends the watch, so that the test can report instead of hanging
    FAIL() << "the save was not seen\n" << out.str() << err.str();
  }
  // A round with a mistake in the level does not make the watch itself fail.
  EXPECT_EQ(watching.get(), 0);
  const std::string printed = out.str();
  EXPECT_EQ(Occurrences(printed, "--- "), 2) << printed;
  EXPECT_NE(printed.find("baked; top view in " + png.string()), std::string::npos) << printed;
  EXPECT_NE(printed.find("not baked; the files are as they were"), std::string::npos) << printed;
  EXPECT_NE(err.str().find("/placer/Flags_PctEnd: Flags_PctEnd 3 is outside the allowed range 0 to 1"),
            std::string::npos)
      << err.str();
  // The designer's save must stay as typed, mistake included, while picture and heights remain
  // those of the first round. That round baked an unedited level, so its heights equal the shipped
  // ones.
  EXPECT_EQ(ReadBytes(level), spoiled);
  EXPECT_EQ(ReadBytes(png), picture);
  EXPECT_EQ(ReadBytes(dir / "level" / "level_03.heights.json"),
            ReadBytes(engine::Assets::Resolve("levels/level_03.heights.json")));
}
