// Shipped and authored data files the game cannot live with, one row each: the file is refused
// with a message naming the file and the place in it, and nothing crashes, hangs or builds a
// level whose car would fall forever. Each row changes one value of a shipped file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "game/content/levels/level_scenes.h"
#include "game/progression/upgrade_data.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Reads in binary so that the bytes, line ends included, stay as shipped. A file that cannot be
// opened gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Joins the messages logged as errors, one to a line. Warnings are left out, so a refusal that is
// merely warned about does not satisfy a row.
std::string Logged(const engine::LogCapture& log) {
  std::string out;
  for (const auto& e : log.entries())
    if (e.level == engine::LogLevel::Error) out += e.message + "\n";
  return out;
}

// What a row does: edits the parsed shipped file, or (when `text` is set) rewrites its text.
struct BadFileCase {
  // Serves as the test's name and as its folder, so it must be unique and made of letters, digits
  // and underscores, which is what GoogleTest accepts.
  const char* name;
  const char* file;  // "UpgradeData", "level" or "heights"
  // May be null when the row works on the text instead. It changes the parsed document in place.
  std::function<void(Json&)> edit;
  // Needed where the damage cannot be held in a parsed document, such as half a file or a number
  // too large for a double.
  std::function<std::string(std::string)> text;
  std::vector<std::string> message;  // fragments the error must hold
};

class BadDataFileTest : public ::testing::TestWithParam<BadFileCase> {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(3);
    engine::Preferences::UseMemory();
    engine::AudioMixer::UseNullBackend();
    engine::Haptics::UseRecorder();
    // Emptied for each run, so a copy from an earlier run cannot be loaded by mistake. The changed
    // files stay there after the test and can be opened when a row fails.
    dir = test_out::FreshFolder(fs::path("bad-data") / GetParam().name);
  }
  void TearDown() override { engine::Runtime::Reset(); }

  // The shipped file of the row's kind, changed as the row says, written under `dir`.
  fs::path Write(const fs::path& shipped, const fs::path& target) {
    // Works on the shipped file as it is now, so the rows follow changes in the data. If a row set
    // both functions, the text step would get the result of the edit.
    const BadFileCase& c = GetParam();
    std::string text = ReadText(shipped);
    if (c.edit) {
      Json j = Json::parse(text);
      c.edit(j);
      // Writes the document with one entry to a line and its keys in the order of the shipped
      // file, since the JSON type used here keeps that order.
      text = j.dump(1);
    }
    if (c.text) text = c.text(text);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the loader opens the file.
    std::ofstream(target, std::ios::binary) << text;
    return target;
  }
  fs::path dir;
};

TEST_P(BadDataFileTest, IsRefusedWithItsFileAndPlaceNamed) {
  const BadFileCase& c = GetParam();
  // Has to exist before the load, or the messages the row asks for would not be captured.
  engine::LogCapture log;
  const fs::path levels = engine::Assets::Root() / "levels";
  if (std::string(c.file) == "UpgradeData") {
    const fs::path file = Write(engine::Assets::Root() / "data" / "UpgradeData.json", dir / "UpgradeData.json");
    EXPECT_FALSE(UpgradeData::LoadFile(file.string())) << "the tables were accepted";
  } else {
    // A level and its heights side by side, one of them changed.
    const bool level = std::string(c.file) == "level";
    // Both files are copied because the loader is given only the level's path, and its heights
    // must be found next to it. Just one is then replaced, so the refusal can be put down to that
    // change.
    fs::copy_file(levels / "level_01.json", dir / "level_01.json");
    fs::copy_file(levels / "level_01.heights.json", dir / "level_01.heights.json");
    const std::string name = level ? "level_01.json" : "level_01.heights.json";
    // The copy is removed so that Write() creates the file anew instead of writing into the copy.
    fs::remove(dir / name);
    Write(levels / name, dir / name);
    EXPECT_FALSE(content::levels::BuildLevelScene(dir / "level_01.json", {})) << "the level was built";
  }
  const std::string errors = Logged(log);
  // The fragments are looked for one by one and in any order, so the wording between them may
  // change without breaking a row.
  for (const std::string& fragment : c.message) EXPECT_NE(errors.find(fragment), std::string::npos) << errors;
}

// Returns a reference into the document, so what a row assigns through it ends up in the written
// file.
Json& FirstCar(Json& j) { return j["CarsData"][0]; }

// Rows that edit the document expect the path of the bad value, such as /CarsData/0/UnlockCost.
// Rows that rewrite the text expect a line number, because parsing fails before there are any
// paths. Limits are tried just past the edge where that matters: 2147483648 is one more than the
// largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadDataFileTest,
    ::testing::Values(
        // Numbers and types.
        BadFileCase{"number_overflow",
                    "UpgradeData",
                    nullptr,
                    [](std::string t) {
                      // The searched text is 15 characters long, so `at` is where the number
                      // starts. What follows up to the next comma, line end or brace is replaced:
                      // a cost of 40 followed by a comma becomes 1e400 and the comma. A double
                      // ends near 1.8e308, so the number cannot be read.
                      const size_t at = t.find("\"UpgradeCost\": ") + 15;
                      return t.substr(0, at) + "1e400" + t.substr(t.find_first_of(",\n}", at));
                    },
                    {"UpgradeData.json: line ", "number out of range: '1e400'"}},
        BadFileCase{"int_overflow",
                    "UpgradeData",
                    [](Json& j) { j["EngineUpgrades"][2]["UpgradeCost"] = 2147483648LL; },
                    nullptr,
                    {"UpgradeData.json: /EngineUpgrades/2/UpgradeCost: int out of range"}},
        BadFileCase{"wrong_type",
                    "UpgradeData",
                    [](Json& j) { FirstCar(j)["UnlockCost"] = "free"; },
                    nullptr,
                    {"UpgradeData.json: /CarsData/0/UnlockCost: expected int, found string"}},
        BadFileCase{"syntax_error",
                    "UpgradeData",
                    nullptr,
                    [](std::string t) { return t.substr(0, t.size() / 2); },
                    {"UpgradeData.json: line ", "syntax error"}},
        // Ranges of the progression tables.
        BadFileCase{"a_million_engine_tiers",
                    "UpgradeData",
                    [](Json& j) { FirstCar(j)["Max_Upgrade_Engine"] = 1000000; },
                    nullptr,
                    {"UpgradeData.json: /CarsData/0/Max_Upgrade_Engine: 1000000"}},
        BadFileCase{"empty_engine_table",
                    "UpgradeData",
                    [](Json& j) { j["EngineUpgrades"] = Json::array(); },
                    nullptr,
                    {"UpgradeData.json: /EngineUpgrades: the table is empty"}},
        BadFileCase{"no_cars",
                    "UpgradeData",
                    [](Json& j) { j["CarsData"] = Json::array(); },
                    nullptr,
                    {"UpgradeData.json: /CarsData: no cars"}},
        BadFileCase{"negative_price",
                    "UpgradeData",
                    [](Json& j) { j["CarsData"][1]["UnlockCost"] = -400; },
                    nullptr,
                    {"UpgradeData.json: /CarsData/1/UnlockCost: -400 is below 0"}},
        // Levels and their heights.
        BadFileCase{"node_far_away",
                    "level",
                    [](Json& j) { j["nodes"][3]["position"]["x"] = 1e30; },
                    nullptr,
                    {"level_01.json", "/nodes/3/position/x: 1e+30 is off the terrain"}},
        BadFileCase{"node_off_the_terrain",
                    "level",
                    [](Json& j) { j["nodes"][0]["position"]["z"] = 1e6; },
                    nullptr,
                    {"level_01.json", "/nodes/0/position/z: 1e+06 is off the terrain"}},
        BadFileCase{"huge_terrain",
                    "level",
                    [](Json& j) { j["size"]["x"] = 1e7; },
                    nullptr,
                    {"level_01.json", "/size: the terrain must be 1 to 10000 m"}},
        BadFileCase{"level_number_overflow",
                    "level",
                    nullptr,
                    [](std::string t) {
                      // The same splice for the seed, whose key with colon and space takes 8
                      // characters. The negative number checks the other end of the range.
                      const size_t at = t.find("\"seed\": ") + 8;
                      return t.substr(0, at) + "-1e999" + t.substr(t.find_first_of(",\n}", at));
                    },
                    {"level_01.json: line 3", "number out of range: '-1e999'"}},
        BadFileCase{"heights_of_another_level",
                    "heights",
                    [](Json& j) {
                      // Resolution 128 means 129 points a side, and 129 x 129 is 16641. Dropping
                      // the last 40 leaves the 16601 named in the message, and each remaining
                      // height is still valid, so only the count is wrong.
                      Json& h = j["heights"];
                      h.erase(h.end() - 40, h.end());
                    },
                    nullptr,
                    {"level_01.heights.json: /heights: holds 16601 heights; a level of resolution 128 needs 16641"}},
        BadFileCase{"height_out_of_range",
                    "heights",
                    [](Json& j) { j["heights"][5] = 7.5; },
                    nullptr,
                    {"level_01.heights.json: /heights/5: 7.5 is not a fraction 0 to 1"}},
        BadFileCase{"heights_not_numbers",
                    "heights",
                    [](Json& j) { j["heights"][2] = "low"; },
                    nullptr,
                    {"level_01.heights.json: /heights/2: expected float, found string"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
