/*
 * Runs the level authoring tool in process on level files in a scratch folder and checks the files
 * it writes, its exit code and its messages. CopySample supplies an unbaked level and Run passes
 * the level path and commands to the tool, capturing both output streams. The tests then compare
 * raw bytes where a repeat must change nothing, or load the level again to look at its contents.
 * They cover repeatable bakes, rebuilding from baked outputs, prop placers, the road mask picture,
 * and failures that must leave the folder as it was.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/crestrun_author.h"
#include "engine/assets/assets.h"
#include "game/terrain/track_level.h"
#include "tests/test_out.h"

namespace fs = std::filesystem;
using Quorvel::Crestrun::TrackLevel;

namespace {

// Binary mode keeps line endings as they are, so equal strings mean equal files. A file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held; the parent folder must exist already.
void WriteBytes(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// What one run of the tool returned and printed, kept apart so that a test can look for a message
// in the error stream alone.
struct Result {
  int code = 0;
  std::string out, err;
};

}  // namespace

// Gives each test a folder named after it, so tests do not meet each other's files, and the path
// of the sample level they start from.
class CrestrunAuthorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = test_out::FreshFolder(fs::path("crestrun-author") / test);
    sample = engine::Assets::Resolve("levels/sample_01.json");
  }

  // A fresh copy of the first sample track, without its baked outputs.
  fs::path CopySample(const std::string& folder) {
    fs::path target = dir / folder / "track.json";
    fs::create_directories(target.parent_path());
    // Loaded and saved instead of copied, so the two baked fields can be cleared: a bake must then
    // make the heights and objects itself instead of finding old ones.
    TrackLevel level = engine::Assets::Load<TrackLevel>(sample.string());
    level.heightsFile.clear();
    level.placedObjects.clear();
    engine::Assets::Save(level, target.string());
    return target;
  }

  // The first argument is the level file, followed by commands and options in the order they are
  // to run.
  Result Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    Result r;
    r.code = crestrun_author::Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  fs::path dir;
  fs::path sample;
};

TEST_F(CrestrunAuthorTest, BakingTwiceWithOneSeedGivesByteIdenticalOutputs) {
  // The copies share one file name in separate folders. The heights file name stored in a baked
  // level is therefore the same in all four and cannot make their bytes differ.
  fs::path a = CopySample("a"), b = CopySample("b"), c = CopySample("c"), d = CopySample("d");
  ASSERT_EQ(Run({a.string(), "bake", "--seed", "5"}).code, 0);
  ASSERT_EQ(Run({b.string(), "bake", "--seed", "5"}).code, 0);
  EXPECT_EQ(ReadBytes(a), ReadBytes(b));
  EXPECT_EQ(ReadBytes(a.parent_path() / "track.heights.json"), ReadBytes(b.parent_path() / "track.heights.json"));
  // Baking a baked level again starts from scratch: nothing stands on the objects it replaces.
  ASSERT_EQ(Run({b.string(), "bake", "--seed", "5"}).code, 0);
  EXPECT_EQ(ReadBytes(a), ReadBytes(b));

  // Without --seed the level's own seed is used; another seed scatters the obstacles elsewhere.
  const int levelSeed = engine::Assets::Load<TrackLevel>(c.string()).seed;
  ASSERT_EQ(Run({c.string(), "bake"}).code, 0);
  ASSERT_EQ(Run({d.string(), "bake", "--seed", std::to_string(levelSeed)}).code, 0);
  EXPECT_EQ(ReadBytes(c), ReadBytes(d));
  // Holds as long as the sample's own seed is not 5.
  EXPECT_NE(ReadBytes(a), ReadBytes(c));
  // The seed moves objects, not ground: both seeds must give the same heights.
  EXPECT_EQ(ReadBytes(a.parent_path() / "track.heights.json"), ReadBytes(c.parent_path() / "track.heights.json"));

  TrackLevel baked = engine::Assets::Load<TrackLevel>(a.string());
  EXPECT_EQ(baked.heightsFile, "track.heights.json");
  std::map<std::string, int> perHolder;
  // Counting by holder lets a missing group read as 0 below, because operator[] creates absent
  // entries with that value.
  for (const auto& o : baked.placedObjects) ++perHolder[o.holder];
  EXPECT_GT(perHolder["Flags"], 2);
  EXPECT_GT(perHolder["Colliders"], 1);
  EXPECT_GT(perHolder["MinorObstacles"] + perHolder["OuterObstacles"], 0);
  // Heights stand on the corners of the map cells, one more per side than there are cells: a 16
  // map has 17 x 17 = 289.
  const size_t side = static_cast<size_t>(baked.mapsResolution + 1);
  EXPECT_EQ(
      engine::Assets::Load<Quorvel::Crestrun::TerrainHeightSaveFile>((a.parent_path() / "track.heights.json").string())
          .heights.size(),
      side * side);
}

TEST_F(CrestrunAuthorTest, ABakedLevelIsRebuiltFromItsOutputsWithoutRegenerating) {
  fs::path level = CopySample("level");
  ASSERT_EQ(Run({level.string(), "bake"}).code, 0);
  // Taken after the bake, as the reference for the run without commands.
  const std::string baked = ReadBytes(level);
  const std::string heights = ReadBytes(level.parent_path() / "track.heights.json");

  // No commands: the scene is built from the baked outputs and written back unchanged.
  ASSERT_EQ(Run({level.string()}).code, 0);
  EXPECT_EQ(ReadBytes(level), baked);
  EXPECT_EQ(ReadBytes(level.parent_path() / "track.heights.json"), heights);

  // Commands work on the rebuilt objects.
  const TrackLevel before = engine::Assets::Load<TrackLevel>(level.string());
  ASSERT_EQ(Run({level.string(), "destroy-flags", "destroy-outer-obstacles"}).code, 0);
  const TrackLevel after = engine::Assets::Load<TrackLevel>(level.string());
  size_t kept = 0;
  // Counts what should survive from the level as it was before the commands. The size check then
  // catches objects lost or added, and the loop after it catches survivors of the wrong group.
  for (const auto& o : before.placedObjects) kept += o.holder == "Colliders" || o.holder == "MinorObstacles";
  EXPECT_EQ(after.placedObjects.size(), kept);
  for (const auto& o : after.placedObjects) EXPECT_TRUE(o.holder == "Colliders" || o.holder == "MinorObstacles");
}

TEST_F(CrestrunAuthorTest, TheBakeBuildsTheLevelsPropPlacersAndWritesTheirPieces) {
  fs::path level = CopySample("props");
  TrackLevel authored = engine::Assets::Load<TrackLevel>(level.string());
  // The two props get different places along the road and side offsets of opposite sign, which
  // keeps their pieces apart. Their settings are "Name=value" texts, the form in which a level
  // file stores them.
  Quorvel::Crestrun::TrackLevelProp wall;
  wall.name = "Wall";
  wall.type = "PlacerBrickWall";
  wall.roadPct = 0.3f;
  wall.sideOffset = -12.0f;
  wall.templates = {engine::TemplateRef("Brick")};
  wall.settings = {"Size=6,2,1", "BrickCount=6,2,1"};
  Quorvel::Crestrun::TrackLevelProp rope;
  rope.name = "Rope";
  rope.type = "RopePlacer";
  rope.roadPct = 0.6f;
  rope.sideOffset = 12.0f;
  rope.templates = {engine::TemplateRef("Rope_link")};
  rope.settings = {"LinkCount=6", "LinkScale=0.08,1,0.08", "PlaceOnStartGameplay=true"};
  // The rope hangs between two posts, 1.5 up and 10 apart along z.
  rope.anchors = {{"StartBody", "Rope_post", {0, 1.5f, -5}, {}}, {"EndBody", "Rope_post", {0, 1.5f, 5}, {}}};
  authored.props = {wall, rope};
  engine::Assets::Save(authored, level.string());

  Result r = Run({level.string(), "bake"});
  ASSERT_EQ(r.code, 0) << r.err;
  // 13 wall pieces and 6 rope links, one for each of LinkCount, make the 19.
  EXPECT_NE(r.out.find(", 2 props (19 pieces)"), std::string::npos) << r.out;
  const TrackLevel baked = engine::Assets::Load<TrackLevel>(level.string());
  // Asserted, not expected, because the next lines index into the list.
  ASSERT_EQ(baked.props.size(), 2u);
  EXPECT_EQ(baked.props[0].placedObjects.size(),
            13u);  // a row of six bricks, and one of five with a half brick at each end
  EXPECT_EQ(baked.props[1].placedObjects.size(), 6u);
  for (const auto& o : baked.props[0].placedObjects) EXPECT_EQ(o.templateName, "Brick");
  // The bake stood the wall on the ground beside the road, which is no longer where it was.
  EXPECT_NE(baked.props[0].position, authored.props[0].position);

  // Rebuilding the placers of the baked level changes nothing; loading it without commands neither.
  const std::string bytes = ReadBytes(level);
  ASSERT_EQ(Run({level.string(), "rebuild-placers"}).code, 0);
  EXPECT_EQ(ReadBytes(level), bytes);
  ASSERT_EQ(Run({level.string()}).code, 0);
  EXPECT_EQ(ReadBytes(level), bytes);
}

TEST_F(CrestrunAuthorTest, ThePreviewOfTheRoadMaskShowsTheRoad) {
  fs::path level = CopySample("preview");
  fs::path png = dir / "mask.png";
  Result r =
      Run({level.string(), "set-terrain", "reset-path", "apply-road-heights", "--preview", "RoadMask", png.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  int w = 0, h = 0, channels = 0;
  // Asks for four bytes per pixel whatever the file holds, so the steps of 4 below are right;
  // channels receives the file's own count. The buffer has to go back through stbi_image_free.
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  const TrackLevel track = engine::Assets::Load<TrackLevel>(level.string());
  ASSERT_EQ(w, track.mapsResolution);
  ASSERT_EQ(h, track.mapsResolution);
  // Image column = map row (world z), image row from the top = last map column minus world x.
  auto at = [&](const engine::Vector3& world) {
    // In a 160 pixel picture, world x = 0 lands in row 159, the bottom one. Positions must lie
    // inside the terrain, or the index leaves the picture. The returned byte is the red channel.
    int x = static_cast<int>(world.z / track.size.z * static_cast<float>(w));
    int y = h - 1 - static_cast<int>(world.x / track.size.x * static_cast<float>(h));
    return pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
  };
  // The bound is written as i + 1 < size because size - 1 would wrap for an empty list. First and
  // last nodes are left out.
  for (size_t i = 1; i + 1 < track.nodes.size(); ++i) EXPECT_GT(at(track.nodes[i].position), 200) << "node " << i;
  // Two spots away from the road, a corner and the middle of the far edge, must be fully black, so
  // a mask that is bright everywhere fails.
  EXPECT_EQ(at({5, 0, 5}), 0);
  EXPECT_EQ(at({track.size.x - 5, 0, track.size.z * 0.5f}), 0);
  int road = 0;
  for (int i = 0; i < w * h; ++i) road += pixels[static_cast<size_t>(i) * 4] > 128;
  EXPECT_GT(road, w);          // a band along the whole track
  EXPECT_LT(road, w * h / 4);  // and not the whole terrain
  stbi_image_free(pixels);
}

TEST_F(CrestrunAuthorTest, FailuresNameTheFileOrCommandExitNonZeroAndWriteNothing) {
  // One way to fail: the level to start from, the commands to give and a piece of the expected
  // error text.
  struct Case {
    const char* name;
    const char* levelText;  // null: a copy of the sample
    std::vector<std::string> args;
    const char* message;
  };
  // Several cases put a valid command beside the faulty part, such as "bake" before "paint-sky",
  // to show that an earlier command leaves no output behind when a later one is refused. "PNG"
  // stands for a picture path that is filled in by the loop.
  const std::vector<Case> cases = {
      {"unknown command", nullptr, {"bake", "paint-sky"}, "unknown command 'paint-sky'"},
      {"malformed json", R"({"size": [1, 2, 3], "nodes": [)", {"bake"}, "track.json"},
      {"wrong field type", R"({"mapsResolution": "big"})", {"bake"}, "track.json"},
      {"unusable resolution",
       R"({"mapsResolution": 0, "nodes": [{"position": [1,1,1]}, {"position": [5,1,5]}]})",
       {"bake"},
       "mapsResolution"},
      {"too few nodes", R"({"nodes": [{"position": [1,1,1]}]})", {"bake"}, "at least 2 path nodes"},
      {"heights file outside the folder",
       R"({"heightsFile": "../elsewhere.json", "nodes": [{"position": [1,1,1]}, {"position": [5,1,5]}]})",
       {"bake"},
       "plain file name"},
      {"unknown preview layer", nullptr, {"bake", "--preview", "Sky", "PNG"}, "unknown preview layer 'Sky'"},
      {"preview before any maps", nullptr, {"place-flags", "--preview", "RoadMask", "PNG"}, "has no map"},
      {"unknown prop type",
       R"({"nodes": [{"position": [1,1,1]}, {"position": [5,1,5]}], "props": [{"type": "Hedge"}]})",
       {"bake"},
       "unknown type 'Hedge'"},
      {"a prop setting that does not parse",
       R"({"nodes": [{"position": [50,2,10]}, {"position": [50,2,90]}], "size": [100, 20, 100], "mapsResolution": 16,
           "props": [{"name": "Stack", "type": "PlacerStacks", "settings": ["Size=tall"]}]})",
       {"bake"},
       "loading the level failed"},
      {"a command that logs an error",
       R"({"nodes": [{"position": [50,2,10]}, {"position": [50,2,90]}], "size": [100, 20, 100], "mapsResolution": 16,
           "placer": {"MObstacles_TemplatesToUse": [{"Template": "Cone", "PctPathEnd": 1}]}})",
       {"set-terrain", "place-minor-obstacles"},
       "command 'place-minor-obstacles' failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers of the previous case would spoil the checks that no heights or picture file
    // exists.
    fs::remove_all(dir / "case");
    fs::path level = c.levelText ? dir / "case" / "track.json" : CopySample("case");
    if (c.levelText) {
      fs::create_directories(level.parent_path());
      WriteBytes(level, c.levelText);
    }
    const std::string before = ReadBytes(level);
    std::vector<std::string> args = {level.string()};
    for (const std::string& a : c.args) args.push_back(a == "PNG" ? (dir / "case" / "out.png").string() : a);
    Result r = Run(args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The level must keep its bytes, even when it was not valid JSON to begin with.
    EXPECT_EQ(ReadBytes(level), before);
    EXPECT_FALSE(fs::exists(dir / "case" / "track.heights.json"));
    EXPECT_FALSE(fs::exists(dir / "case" / "out.png"));
  }

  // A missing level is an error and must not be created by the attempt. An empty argument list
  // fails as well.
  Result missing = Run({(dir / "nowhere.json").string(), "bake"});
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(missing.err.find("nowhere.json"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
  EXPECT_NE(Run({}).code, 0);
}
