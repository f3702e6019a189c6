#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "game/terrain/terrain_height_save_file.h"

using engine::AssetError;
using engine::Assets;
using Quorvel::Crestrun::LoadHeightSaveFile;
using Quorvel::Crestrun::ReadHeightSaveFile;
using Quorvel::Crestrun::TerrainHeightSaveFile;

namespace {

std::vector<unsigned> Bits(const std::vector<float>& v) {
  std::vector<unsigned> out;
  for (float f : v) {
    unsigned u = 0;
    std::memcpy(&u, &f, sizeof u);
    out.push_back(u);
  }
  return out;
}

// The general reader's error for a text, or "" when it reads it.
std::string GeneralError(const std::string& text) {
  try {
    (void)Assets::FromJson<TerrainHeightSaveFile>(text, "h.heights.json");
  } catch (const AssetError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Every number a bake or an editor may write reads to the same float, bit for bit, as through the
// general reader: rounding at the float's last bit, signs of zero, whole numbers, exponents, the
// float range's edge, numbers below the float's smallest.
TEST(HeightSaveFile, ReadsEveryShapeOfTextToTheGeneralReadersFloats) {
  const std::vector<std::string> texts = {
      R"({"heights": []})",
      "{\n  \"heights\": [\n    0.0,\n    0.5,\n    1.0\n  ]\n}\n",
      R"({"heights":[0.1,0.2,0.30000001192092896,0.333333343267,1e-3,2.5E+1,7e0]})",
      R"({"heights": [-0, -0.0, 0, 0e5, -0e-2, 1, 16777217, 9007199254740993, 123456789012345678901234]})",
      R"({"heights": [3.4028234663852886e38, -3.4028234663852886e38, 1e-40, 1e-50, 4.9e-324, 1e-400]})",
      R"({"heights": [0.50000002980232239, 0.5000000298023224, 0.50000002980232250]})",
      // Shapes the direct scan leaves to the general reader: other members, a byte-order mark.
      R"({"heights": [0.25], "note": "x"})",
      R"({"extra": 1, "heights": [0.75]})",
      "\xEF\xBB\xBF{\"heights\": [0.5]}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto general = Assets::FromJson<TerrainHeightSaveFile>(text, "h.heights.json");
    const auto fast = ReadHeightSaveFile(text, "h.heights.json");
    EXPECT_EQ(Bits(fast.heights), Bits(general.heights));
  }
}

// A faulty file is refused with the general reader's own message (file, place and problem), never
// read to something half right.
TEST(HeightSaveFile, RefusesFaultyTextWithTheGeneralReadersError) {
  const std::vector<std::string> texts = {
      "",
      "{",
      R"({"heights": [0.5,]})",
      R"({"heights": [0.5 0.6]})",
      R"({"heights": [01]})",
      R"({"heights": [1.]})",
      R"({"heights": [.5]})",
      R"({"heights": [+1]})",
      R"({"heights": [1e]})",
      R"({"heights": [-]})",
      R"({"heights": [inf]})",
      R"({"heights": [NaN]})",
      R"({"heights": [0x10]})",
      R"({"heights": [1e39]})",
      R"({"heights": [-3.5e38]})",
      R"({"heights": [1e400]})",
      R"({"heights": [0.5, "0.5"]})",
      R"({"heights": [null]})",
      R"({"heights": {"0": 0.5}})",
      R"({"heights": 0.5})",
      R"([0.5])",
      R"({"heights": [0.5]} x)",
      R"({"heights": [0.5]}})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string expected = GeneralError(text);
    ASSERT_FALSE(expected.empty()) << "the general reader takes this text";
    try {
      (void)ReadHeightSaveFile(text, "h.heights.json");
      ADD_FAILURE() << "read a faulty file";
    } catch (const AssetError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

// Read from a file, a good one, a faulty one and a missing one give what Assets::Load gives, the
// error naming the file by the path it was asked for.
TEST(HeightSaveFile, LoadsFilesAsTheAssetLoaderDoes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("crestrun-heights-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string good = write("good.heights.json", "{\n  \"heights\": [\n    0.125,\n    -2.5e-3\n  ]\n}\n");
  EXPECT_EQ(Bits(LoadHeightSaveFile(good).heights), Bits(Assets::Load<TerrainHeightSaveFile>(good).heights));
  const std::string faulty = write("faulty.heights.json", "{\"heights\": [\n  0.5,\n  1e39\n]}");
  const std::string missing = (dir / "missing.heights.json").string();
  for (const std::string& path : {faulty, missing}) {
    SCOPED_TRACE(path);
    std::string expected;
    try {
      (void)Assets::Load<TerrainHeightSaveFile>(path);
    } catch (const AssetError& e) {
      expected = e.what();
    }
    ASSERT_NE(expected.find(path), std::string::npos) << expected;
    try {
      (void)LoadHeightSaveFile(path);
      ADD_FAILURE() << "read a faulty file";
    } catch (const AssetError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
  fs::remove_all(dir);
}
