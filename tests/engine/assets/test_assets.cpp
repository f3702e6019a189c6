// Loading and saving records as JSON under the assets folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../reflect/sample_records.h"
#include "engine/assets/assets.h"
#include "engine/assets/assets_tree.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Assets;
using engine::LogCapture;
using engine::LogLevel;
using sample::Band;
using sample::Tuning;

// Holds a single reference and a list of them, so one record shows both how references are filled
// from path strings and when their targets are read.
struct Holder {
  engine::AssetRef<sample::Band> Shared;
  std::vector<engine::AssetRef<Tuning>> Levels;
  // The names given here are the keys looked for in the JSON, so renaming a member also means
  // changing the JSON text in the tests that load it.
  static void Reflect(engine::RecordFields<Holder>& f) {
    ENGINE_FIELD(f, Shared);
    ENGINE_FIELD(f, Levels);
  }
};

// A level that names the next level file: a record referring to its own type.
struct Chain {
  int Number = 0;
  // Chain is still incomplete at this point, so AssetRef has to accept an incomplete type. A plain
  // Chain member would not compile.
  engine::AssetRef<Chain> Next;
  static void Reflect(engine::RecordFields<Chain>& f) {
    ENGINE_FIELD(f, Number);
    ENGINE_FIELD(f, Next);
  }
};

// Gives each test its own assets folder and a freshly reset runtime, so files, shared instances
// and the root override do not carry over from one test to the next.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    const char* out = std::getenv("CRESTRUN_TEST_OUT");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // An unset and an empty variable both fall back to the folder under /tmp. Suite and test name
    // form the last part, for example assets/AssetsTest.SaveThenLoadGivesTheSameRecord, which
    // keeps tests running side by side apart.
    root = fs::path(out && *out ? out : "/tmp/crestrun-test-out") / "assets" /
           (std::string(info->test_suite_name()) + "." + info->name());
    // Files left by an earlier run would otherwise still be there, and the test for a missing file
    // or for a leftover .tmp could then give a wrong answer.
    fs::remove_all(root);
    fs::create_directories(root);
    Assets::SetRoot(root);
  }
  // The root override and the shared instances outlive the fixture, so they are dropped here. The
  // folder itself stays on disk and is cleared by the next SetUp of the same test.
  void TearDown() override {
    Assets::SetRoot({});
    Assets::ClearCache();
    engine::Runtime::Reset();
  }
  // Replaces the file if it exists and creates the folders above it. The stream is a temporary, so
  // it is flushed and closed when the statement ends, and a load on the next line sees the whole
  // text.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  fs::path root;
};

// The assets folder is found from any working directory: beside the executable or in a folder
// above it (past folders without one), or in the installed data folder beside its bin folder;
// every place looked at is listed, in order.
TEST_F(AssetsTest, TheAssetsFolderIsFoundAboveOrBesideTheExecutable) {
  struct Case {
    const char* label;
    const char* exe;     // the executable's folder, under root
    const char* assets;  // the assets folder made, under root; "" for none
  };
  const Case cases[] = {
      {"next to the executable", "build/app", "build/app/assets"},
      {"three folders up", "repo/build/dev/app", "repo/assets"},
      {"installed data folder", "prefix/bin", "prefix/share/crestrun/assets"},
      {"nowhere", "lone/bin", ""},
  };
  // Under the system's temporary folder, whose parents hold no assets folder (the test output
  // folder lies inside the repository, which does).
  const fs::path top = fs::temp_directory_path() / ("crestrun-assets-search-" + std::to_string(::getpid()));
  // The process id keeps simultaneous runs apart, but ids are reused, so a folder left by an
  // earlier run may already be here.
  fs::remove_all(top);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The label doubles as a folder name, so labels must differ. Each case has its own base, and a
    // search going upwards from it never passes through the assets folder of another case.
    const fs::path base = top / c.label;
    fs::create_directories(base / c.exe);
    if (*c.assets) fs::create_directories(base / c.assets);
    const Assets::Search s = Assets::FindFrom(base / c.exe);
    // A search that finds nothing reports an empty path and does not throw.
    EXPECT_EQ(s.found, *c.assets ? base / c.assets : fs::path());
    ASSERT_FALSE(s.searched.empty());
    EXPECT_EQ(s.searched.front(), base / c.exe / "assets");
    if (*c.assets) {
      EXPECT_EQ(s.searched.back(), base / c.assets) << "the search stops at the first folder found";
    } else {
      // The folders above the base are searched too, so this place is looked for anywhere in the
      // list and not at a fixed index.
      EXPECT_NE(std::find(s.searched.begin(), s.searched.end(), base / "lone" / "share" / "crestrun" / "assets"),
                s.searched.end());
      // The system-wide folder is the last place tried. This case expects nothing to be found, so
      // it relies on that folder not existing on the machine.
      EXPECT_EQ(s.searched.back(), fs::path("/usr/share/crestrun/assets"));
    }
  }
  fs::remove_all(top);
  EXPECT_NE(Assets::SearchReport().find("CRESTRUN_ASSETS"), std::string::npos);
}

TEST_F(AssetsTest, LoadsEveryKindOfFieldAndKeepsDefaultsForMissingOnes) {
  // Mixes the accepted spellings on purpose: an enum by name (Ground) and by number (StartGear), a
  // vector as an array (Offset) and as an object (Spawn), a colour as hex text (Tint) and as an
  // array (in Bands).
  Write("tuning/car.json", R"({
    "Lives": 5,
    "Speed": 20,
    "Boost": true,
    "Ground": "Ice",
    "StartGear": 1,
    "Offset": [3, 4],
    "Spawn": {"y": 7},
    "Tint": "#0000FF",
    "Torque": {"keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3, "inTangent": 1}], "postWrapMode": "Loop"},
    "Main": {"MaxProgress": 0.5},
    "Bands": [{"MaxProgress": 0.2, "Color": [1, 0, 0]}, {}],
    "Heights": [1.5, 2.5],
    "Results": ["Crash", "Finish"],
    "Prop": "Cone",
    "DoubleLives": 12
  })");
  const Tuning t = Assets::Load<Tuning>("tuning/car.json");
  EXPECT_EQ(t.Lives, 6);  // DoubleLives comes later in the file and sets Lives through its setter
  EXPECT_EQ(t.Speed, 20.0f);
  EXPECT_TRUE(t.Boost);
  EXPECT_EQ(t.Title, "default");
  EXPECT_EQ(t.Ground, sample::Surface::Ice);
  EXPECT_EQ(t.StartGear, Tuning::Gear::High);
  EXPECT_EQ(t.Offset, engine::Vector2(3, 4));
  EXPECT_EQ(t.Spawn, engine::Vector3(0, 7, 0));  // missing components keep theirs
  EXPECT_EQ(t.Tint, engine::Color::blue());
  ASSERT_EQ(t.Torque.length(), 2);
  // The key gives time 2, value 3 and inTangent 1. The outTangent it leaves out becomes 0.
  EXPECT_EQ(t.Torque[1], engine::Keyframe(2, 3, 1, 0));
  EXPECT_EQ(t.Torque.postWrapMode(), engine::WrapMode::Loop);
  EXPECT_EQ(t.Main.MaxProgress, 0.5f);
  EXPECT_EQ(t.Main.Color, engine::Color::white());
  ASSERT_EQ(t.Bands.size(), 2u);
  // Three colour components are enough: the alpha left out comes out equal to that of red().
  EXPECT_EQ(t.Bands[0], (Band{0.2f, engine::Color::red()}));
  EXPECT_EQ(t.Bands[1], Band{});
  EXPECT_EQ(t.Heights, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(t.Results, (std::vector<sample::Result>{sample::Result::Crash, sample::Result::Finish}));
  EXPECT_EQ(t.Prop.name, "Cone");
  // Read from the parsed tree instead of the text, the record is the same.
  const std::string text = Assets::ReadText("tuning/car.json");
  // The two records are compared through their JSON text, which covers just the fields in the
  // table.
  EXPECT_EQ(Assets::ToJson(engine::FromJsonTree<Tuning>(nlohmann::ordered_json::parse(text), "tuning/car.json")),
            Assets::ToJson(t));
}

TEST_F(AssetsTest, SaveThenLoadGivesTheSameRecord) {
  Tuning t;
  t.Lives = 9;
  t.Title = "quote \" and \\ backslash";
  t.Ground = sample::Surface::Gravel;
  t.Torque = engine::Curve({{0, 0, 0, 2}, {1, 1, 0.5f, 0}});
  t.Torque.SetPreWrapMode(engine::WrapMode::PingPong);
  t.Bands = {Band{0.25f, engine::Color(0.1f, 0.2f, 0.3f, 0.4f)}};
  // The value 1e-7f checks that very small floats survive the trip through decimal text exactly,
  // since the records are compared for equality below.
  t.Heights = {0.1f, 0.2f, 1e-7f};
  t.Results = {sample::Result::OffTrack};
  t.Prop.name = "";
  t.NotInTable = 1;  // not in the table, so not saved
  Assets::Save(t, "out/saved.json");
  Tuning back = Assets::Load<Tuning>("out/saved.json");
  // The loaded record never received this value, so it is set by hand to let the comparison speak
  // for the saved fields.
  back.NotInTable = 1;
  EXPECT_EQ(back, t);
  // No temporary file may remain beside the saved one once Save has returned.
  EXPECT_FALSE(fs::exists(root / "out/saved.json.tmp"));
}

TEST_F(AssetsTest, JsonTextKeepsDeclarationOrderAndNamesEnums) {
  Band b{0.5f, engine::Color::red()};
  // An indent of -1 puts everything on one line. Colours are written as objects with all four
  // components, even though reading also takes arrays and hex text.
  EXPECT_EQ(Assets::ToJson(b, -1), R"({"MaxProgress":0.5,"Color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})");
  Tuning t;
  const std::string json = Assets::ToJson(t);
  EXPECT_LT(json.find("\"Lives\""), json.find("\"Speed\""));
  EXPECT_NE(json.find("\"Ground\": \"Asphalt\""), std::string::npos);
  EXPECT_NE(json.find("\"Prop\": null"), std::string::npos);
}

TEST_F(AssetsTest, UnknownFieldsAreWarnedAboutAndIgnored) {
  LogCapture log;
  // The second argument is no path to read: it is the name that the warnings put in front of their
  // position.
  const Tuning t = Assets::FromJson<Tuning>(R"({"Lives": 2, "Lifes": 3, "Main": {"Colour": "#FFFFFF"}})", "car.json");
  EXPECT_EQ(t.Lives, 2);
  // One warning comes from the top level and one from the nested Band. The exact count also shows
  // that the known field Lives raises none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "car.json: /Lifes: unknown field \"Lifes\" in Tuning ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "car.json: /Main/Colour: unknown field \"Colour\" in Band ignored"));
}

// The position has two forms: line and column when the text does not parse, a JSON pointer when it
// parses but a value does not fit. The fragment needs to be just a part of the problem text.
struct ErrorCase {
  const char* name;
  const char* json;
  const char* position;
  const char* problemFragment;
};

TEST_F(AssetsTest, BadFilesAreErrorsNamingFilePositionAndExpectation) {
  const ErrorCase cases[] = {
      {"syntax error", "{\n  \"Lives\": 3,\n  \"Speed\": ,\n}", "line 3, column 12", "syntax error"},
      {"truncated", "{\"Lives\": 3", "line 1, column 12", "syntax error"},
      {"empty file", "", "line 1, column 1", "syntax error"},
      {"root not an object", "[1, 2]", "/", "expected Tuning (an object), found array"},
      {"int as string", R"({"Lives": "three"})", "/Lives", "expected int, found string \"three\""},
      {"int with fraction", R"({"Lives": 2.5})", "/Lives", "expected int"},
      {"int out of range", R"({"Lives": 3000000000})", "/Lives", "int out of range"},
      {"float as bool", R"({"Speed": true})", "/Speed", "expected float, found boolean"},
      {"float out of range", R"({"Speed": 1e39})", "/Speed", "float out of range"},
      {"bool as number", R"({"Boost": 1})", "/Boost", "expected bool"},
      {"bad enum name", R"({"Ground": "Sand"})", "/Ground",
       "expected Surface (one of Asphalt, Gravel, Ice), found string \"Sand\""},
      {"enum out of range", R"({"Ground": 2})", "/Ground", "found out-of-range value 2"},
      {"vector too short", R"({"Spawn": [1, 2]})", "/Spawn", "expected Vector3"},
      {"vector component", R"({"Spawn": {"x": "1"}})", "/Spawn/x", "expected float"},
      {"bad colour", R"({"Tint": "#12"})", "/Tint", "expected Color"},
      {"curve wrap", R"({"Torque": {"keys": [], "preWrapMode": "Bounce"}})", "/Torque/preWrapMode",
       "expected wrap mode"},
      {"curve key", R"({"Torque": {"keys": [{"time": "a"}]}})", "/Torque/keys/0/time", "expected float"},
      {"nested list element", R"({"Bands": [{}, {"MaxProgress": "x"}]})", "/Bands/1/MaxProgress", "expected float"},
      {"list not array", R"({"Heights": 3})", "/Heights", "expected list of float (an array)"},
      {"record not object", R"({"Main": 3})", "/Main", "expected Band (an object)"},
      {"enum list", R"({"Results": ["Finish", "Lost"]})", "/Results/1", "expected Result"},
      {"reference not string", R"({"Prop": 5})", "/Prop", "expected Template name"},
      {"property", R"({"DoubleLives": "x"})", "/DoubleLives", "expected int"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bad.json", c.json);
    try {
      Assets::Load<Tuning>("bad.json");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
      EXPECT_EQ(e.file(), "bad.json");
      EXPECT_EQ(e.position(), c.position);
      EXPECT_NE(e.problem().find(c.problemFragment), std::string::npos) << e.problem();
      // Searching backwards from index 0 can match only at the start, so this checks the prefix,
      // for example "bad.json: /Lives: ".
      EXPECT_EQ(std::string(e.what()).rfind("bad.json: " + std::string(c.position) + ": ", 0), 0u) << e.what();
      // A text that parses gives the same error when read from its tree.
      if (c.position[0] != '/') continue;
      // Text that does not parse was skipped above because nlohmann's parser would throw its own
      // exception type here, which the handler below does not catch.
      try {
        (void)engine::FromJsonTree<Tuning>(nlohmann::ordered_json::parse(c.json), "bad.json");
        ADD_FAILURE() << "no error from the tree";
      } catch (const AssetError& fromTree) {
        EXPECT_STREQ(fromTree.what(), e.what());
      }
    }
  }
}

TEST_F(AssetsTest, MissingFileIsAnErrorNamingIt) {
  try {
    Assets::Load<Tuning>("nowhere/none.json");
    FAIL() << "no error";
  } catch (const AssetError& e) {
    EXPECT_EQ(e.file(), "nowhere/none.json");
    // No text was read, so there is no place in it to name.
    EXPECT_TRUE(e.position().empty());
    EXPECT_NE(e.problem().find("file not found"), std::string::npos);
  }
  // A path that exists but is a folder must fail as well, so checking for existence alone is not
  // enough.
  fs::create_directories(root / "folder.json");
  EXPECT_THROW(Assets::Load<Tuning>("folder.json"), AssetError);
}

TEST_F(AssetsTest, SharedInstancesAreReadOnceUntilReset) {
  Write("band.json", R"({"MaxProgress": 0.5})");
  auto a = Assets::Get<Band>("band.json");
  // Changing the file between the two calls makes a second read visible: b would then hold 0.9.
  // The "./" in the next path shows that two spellings of one path share an instance.
  Write("band.json", R"({"MaxProgress": 0.9})");
  auto b = Assets::Get<Band>("./band.json");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(b->MaxProgress, 0.5f);

  engine::Runtime::Reset();
  auto c = Assets::Get<Band>("band.json");
  // Comparing addresses is meaningful because a still owns the old instance, so its memory cannot
  // have been reused for the new one.
  EXPECT_NE(c.get(), a.get());
  EXPECT_EQ(c->MaxProgress, 0.9f);
  EXPECT_EQ(a->MaxProgress, 0.5f);  // an old holder keeps its instance alive
}

TEST_F(AssetsTest, AssetReferencesLoadTheirTargetByPath) {
  Write("band.json", R"({"MaxProgress": 0.25})");
  Write("level1.json", R"({"Lives": 1})");
  Write("holder.json", R"({"Shared": "band.json", "Levels": ["level1.json", "missing.json"]})");
  // This succeeds although missing.json does not exist: a reference keeps its path and reads the
  // target when get() is called, which is where the error appears below.
  const Holder h = Assets::Load<Holder>("holder.json");
  ASSERT_NE(h.Shared.get(), nullptr);
  EXPECT_EQ(h.Shared.get()->MaxProgress, 0.25f);
  ASSERT_EQ(h.Levels.size(), 2u);
  EXPECT_EQ(h.Levels[0].get()->Lives, 1);
  EXPECT_THROW(h.Levels[1].get(), AssetError);
  // A reference without a path yields null and is no error, unlike one whose path leads nowhere.
  EXPECT_EQ(engine::AssetRef<Band>().get(), nullptr);
}

TEST_F(AssetsTest, RecordsMayReferToFilesOfTheirOwnType) {
  Write("levels/1.json", R"({"Number": 1, "Next": "levels/2.json"})");
  Write("levels/2.json", R"({"Number": 2, "Next": null})");
  const Chain first = Assets::Load<Chain>("levels/1.json");
  auto second = first.Next.get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Number, 2);
  // A JSON null gives an empty reference, which is how a chain of files ends.
  EXPECT_EQ(second->Next.get(), nullptr);
}

TEST_F(AssetsTest, RootComesFromTheEnvironmentUnlessOverridden) {
  // The override set by the fixture wins over the environment, so it has to be cleared before the
  // variable can take effect.
  Assets::SetRoot({});
  const char* old = std::getenv("CRESTRUN_ASSETS");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("CRESTRUN_ASSETS", root.c_str(), 1);
  EXPECT_EQ(Assets::Root(), root);
  EXPECT_EQ(Assets::Resolve("a/b.json"), root / "a/b.json");
  // An absolute path is returned as it is, without the root in front.
  EXPECT_EQ(Assets::Resolve("/abs/c.json"), fs::path("/abs/c.json"));
  // The environment belongs to the whole process, so it is put back for later tests. A variable
  // that was unset is removed again, since setting it to empty text would be a different state.
  if (old)
    setenv("CRESTRUN_ASSETS", saved.c_str(), 1);
  else
    unsetenv("CRESTRUN_ASSETS");
}

}  // namespace

// The places asset errors name are JSON pointers: keys holding the pointer's own marks are
// escaped, so "/a~1b" is the one key "a/b" and never the path a → b.
TEST(AssetPointers, KeysAreEscapedAndIndicesWritten) {
  struct Case {
    std::string parent, key, expected;
  };
  // The parent is already a pointer and is kept as it stands; only the key is escaped. For "~/"
  // the tilde becomes ~0 and the slash ~1. Escaping the slash first would turn its new tilde into
  // ~01. An empty key still adds its slash, giving "/x/".
  const Case cases[] = {
      {"", "Bands", "/Bands"},
      {"/Bands", "Color", "/Bands/Color"},
      {"/Tiers", "a/b", "/Tiers/a~1b"},
      {"/Tiers", "~tilde", "/Tiers/~0tilde"},
      {"", "~/", "/~0~1"},
      {"/x", "", "/x/"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::PointerChild(c.parent, c.key), c.expected) << c.key;
  // Indices count from 0, so this names the third element. The size_t type marks the argument as
  // an index and not a key.
  EXPECT_EQ(engine::PointerChild("/Bands", size_t{2}), "/Bands/2");
}
