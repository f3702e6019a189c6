#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/noise_settings.h"

using engine::Assets;
using engine::AssetError;
using engine::RecordType;
using namespace Quorvel::Crestrun;

namespace {

std::vector<std::string> FieldNames(const RecordType& type) {
  std::vector<std::string> names;
  for (const auto& f : type.fields()) names.push_back(f.name());
  return names;
}

}  // namespace

TEST(TerrainRecords, TablesListTheFieldsInDeclarationOrderWithTheirAttributes) {
  EXPECT_EQ(FieldNames(RecordType::Of<LayerMapSettings>()), (std::vector<std::string>{"pathResolution"}));
  EXPECT_EQ(FieldNames(RecordType::Of<RoadSettings>()),
            (std::vector<std::string>{"pathResolution", "falloffCurve", "roadWidthMin", "roadWidthMax"}));
  EXPECT_EQ(FieldNames(RecordType::Of<RoadNoiseSettings>()), (std::vector<std::string>{"texture"}));
  const RecordType& noise = RecordType::Of<NoiseSettings>();
  EXPECT_EQ(FieldNames(noise),
            (std::vector<std::string>{"filterType", "randomSeed", "seed", "strength", "baseScale", "scale", "noiseOffset",
                                      "minValue", "valueOffset", "stepsCount", "persistence", "ridgidSharpness",
                                      "weightMultiplier"}));
  EXPECT_EQ(noise.Find("ridgidSharpness")->header(), "Rigid Noise");
  EXPECT_EQ(noise.Find("weightMultiplier")->hint(), "For Ridgid FilterType");
  const auto& offset = noise.Find("valueOffset")->attributes();
  EXPECT_TRUE(offset.hasRange);
  EXPECT_FLOAT_EQ(offset.rangeMin, -0.5f);
  EXPECT_FLOAT_EQ(offset.rangeMax, 0.5f);
  EXPECT_TRUE(RecordType::Of<RoadSettings>().Find("roadWidthMin")->attributes().hasRange);
}

TEST(TerrainRecords, RoadSettingsLoadFromJson) {
  RoadSettings road = Assets::FromJson<RoadSettings>(R"({
    "pathResolution": 1000,
    "falloffCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
    "roadWidthMin": 0.02, "roadWidthMax": 0.05})");
  EXPECT_EQ(road.pathResolution, 1000);
  EXPECT_FLOAT_EQ(road.roadWidthMin, 0.02f);
  EXPECT_FLOAT_EQ(road.roadWidthMax, 0.05f);
  EXPECT_FLOAT_EQ(road.falloffCurve.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(road.falloffCurve.Evaluate(1.0f), 0.0f);
  EXPECT_EQ(Assets::FromJson<RoadNoiseSettings>(R"({"texture": "Textures/road_noise.png"})").texture.name,
            "Textures/road_noise.png");
}

TEST(TerrainRecords, NoiseSettingsLoadByFilterNameAndKeepDefaultsForMissingFields) {
  NoiseSettings s = Assets::FromJson<NoiseSettings>(
      R"({"filterType": "Ridgid", "seed": 257, "strength": 0.4, "noiseOffset": [1, 2, 3], "stepsCount": 6})");
  EXPECT_EQ(s.filterType, NoiseSettings::FilterType::Ridgid);
  EXPECT_EQ(s.seed, 257);
  EXPECT_FLOAT_EQ(s.strength, 0.4f);
  EXPECT_EQ(s.noiseOffset, engine::Vector3(1, 2, 3));
  EXPECT_EQ(s.stepsCount, 6);
  EXPECT_FLOAT_EQ(s.persistence, 0.5f);
  EXPECT_FALSE(s.randomSeed);

  EXPECT_THROW(Assets::FromJson<NoiseSettings>(R"({"filterType": "Wavy"})"), AssetError);
  EXPECT_THROW(Assets::FromJson<NoiseSettings>(R"({"seed": "many"})"), AssetError);
}
