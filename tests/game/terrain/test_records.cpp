/*
 * Checks that terrain records can be described, read from JSON and judged as a level. The first
 * tests compare the field tables from RecordType::Of with lists written out here. The next ones
 * parse short JSON texts through Assets::FromJson and look at the values given, the defaults kept
 * and the errors thrown. The last test loads a small level, passes it through ValidateTrackLevel,
 * then spoils copies of it one change at a time to see them refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/level_check.h"
#include "game/terrain/level_gen_object_template_data.h"
#include "game/terrain/noise_settings.h"
#include "game/terrain/track_level.h"

using engine::AssetError;
using engine::Assets;
using engine::RecordType;
using namespace Quorvel::Crestrun;

namespace {

// The names come out in the table's own order, so comparing the result with a list catches a moved
// field as well as a missing or renamed one.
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
            (std::vector<std::string>{"filterType", "randomSeed", "seed", "strength", "baseScale", "scale",
                                      "noiseOffset", "minValue", "valueOffset", "stepsCount", "persistence",
                                      "ridgidSharpness", "weightMultiplier"}));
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
  // The curve is read at its two keys alone, so the test does not depend on the shape the curve
  // takes between them.
  EXPECT_FLOAT_EQ(road.falloffCurve.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(road.falloffCurve.Evaluate(1.0f), 0.0f);
  EXPECT_EQ(Assets::FromJson<RoadNoiseSettings>(R"({"texture": "Textures/road_noise.png"})").texture.name,
            "Textures/road_noise.png");
}

TEST(TerrainRecords, NoiseSettingsLoadByFilterNameAndKeepDefaultsForMissingFields) {
  // The filter is given by enumerator name and the vector as an array of three numbers.
  // persistence and randomSeed are left out, so what is read for them below is their defaults.
  NoiseSettings s = Assets::FromJson<NoiseSettings>(
      R"({"filterType": "Ridgid", "seed": 257, "strength": 0.4, "noiseOffset": [1, 2, 3], "stepsCount": 6})");
  EXPECT_EQ(s.filterType, NoiseSettings::FilterType::Ridgid);
  EXPECT_EQ(s.seed, 257);
  EXPECT_FLOAT_EQ(s.strength, 0.4f);
  EXPECT_EQ(s.noiseOffset, engine::Vector3(1, 2, 3));
  EXPECT_EQ(s.stepsCount, 6);
  EXPECT_FLOAT_EQ(s.persistence, 0.5f);
  EXPECT_FALSE(s.randomSeed);

  // An unknown filter name and text in a number field both throw, so a bad value does not quietly
  // become a default.
  EXPECT_THROW(Assets::FromJson<NoiseSettings>(R"({"filterType": "Wavy"})"), AssetError);
  EXPECT_THROW(Assets::FromJson<NoiseSettings>(R"({"seed": "many"})"), AssetError);
}

TEST(TerrainRecords, ObstacleKindTableAndDefaults) {
  const RecordType& kind = RecordType::Of<LevelGen_ObjectTemplateData>();
  EXPECT_EQ(FieldNames(kind), (std::vector<std::string>{
                                  "Template", "PctPathStart", "PctPathEnd", "DistanceBetweenMin", "DistanceBetweenMax",
                                  "OffsetFromCenterMin", "OffsetFromCenterMax", "BaselineSuccessPct", "AddedPctOnFail",
                                  "FixedScaleMod", "ScaleModFixed", "ScaleRandomMin", "ScaleRandomMax", "FixedRotation",
                                  "Rotation", "RotationRandomMin", "RotationRandomMax", "DontOrientUpViaNormal"}));
  EXPECT_EQ(kind.Find("PctPathStart")->header(), "General");
  EXPECT_EQ(kind.Find("FixedScaleMod")->header(), "Scale");
  EXPECT_EQ(kind.Find("FixedRotation")->header(), "Rotation");
  LevelGen_ObjectTemplateData k =
      Assets::FromJson<LevelGen_ObjectTemplateData>(R"({"Template": "Cone", "PctPathEnd": 0.5})");
  EXPECT_EQ(k.Template.name, "Cone");
  EXPECT_FLOAT_EQ(k.PctPathEnd, 0.5f);
  // The JSON sets two fields, so from here on the values are defaults: scale and rotation start
  // out as fixed rather than random.
  EXPECT_TRUE(k.FixedScaleMod);
  EXPECT_TRUE(k.FixedRotation);
  EXPECT_FALSE(k.DontOrientUpViaNormal);
  EXPECT_FLOAT_EQ(k.ScaleModFixed, 0.0f);
}

TEST(TerrainRecords, LevelFilesLoadTheirNodesAndRefuseWhatCannotBeATrack) {
  TrackLevel level = Assets::FromJson<TrackLevel>(R"({
    "mapsResolution": 64, "size": [100, 20, 100],
    "nodes": [{"position": [1, 2, 3]}, {"position": [50, 2, 60], "normalAngle": 15, "scale": 1.5, "noise": true,
               "noiseSettings": {"filterType": "Ridgid", "strength": 0.4, "ridgidSharpness": 2}}],
    "placer": {"Flags_DistanceBetween": 12, "MObstacles_TemplatesToUse": [{"Template": "Rock"}]}})");
  ASSERT_EQ(level.nodes.size(), 2u);
  EXPECT_FALSE(level.nodes[0].noise);
  EXPECT_FLOAT_EQ(level.nodes[1].normalAngle, 15.0f);
  EXPECT_FLOAT_EQ(level.nodes[1].scale, 1.5f);
  EXPECT_EQ(level.nodes[1].noiseSettings.filterType, NoiseSettings::FilterType::Ridgid);
  // The placer in the JSON names no finish flag, so this name is the default.
  EXPECT_EQ(level.placer.FinishFlagTemplate.name, "Finish_flag");
  EXPECT_EQ(level.placer.MObstacles_TemplatesToUse.at(0).Template.name, "Rock");
  // An empty string means the level is accepted. This must hold before the cases below mean
  // anything: each starts from this level, so its one change is what causes the refusal.
  EXPECT_EQ(ValidateTrackLevel(level), "");

  struct Case {
    const char* name;
    void (*spoil)(TrackLevel&);
  };
  // The changes are measured against the level above. A node at height 21 is just over the 20 of
  // size.y, and one at x = 900 is far beyond the 100 of size.x. The ridged case edits nodes[1],
  // the node that has noise on and the Ridgid filter.
  const Case cases[] = {
      {"flat size", [](TrackLevel& l) { l.size.y = 0; }},
      {"huge resolution", [](TrackLevel& l) { l.mapsResolution = 100000; }},
      {"one node", [](TrackLevel& l) { l.nodes.resize(1); }},
      {"tiny obstacle step", [](TrackLevel& l) { l.placer.MObstacles_TemplatesToUse[0].DistanceBetweenMin = 1e-6f; }},
      {"tiny flag spacing", [](TrackLevel& l) { l.placer.Flags_DistanceBetween = 1e-6f; }},
      {"heights file in a folder", [](TrackLevel& l) { l.heightsFile = "sub/heights.json"; }},
      {"heights file above", [](TrackLevel& l) { l.heightsFile = ".."; }},
      {"a fraction above its range", [](TrackLevel& l) { l.placer.Flags_PctEnd = 3.0f; }},
      {"a negative road width", [](TrackLevel& l) { l.roadSettings.roadWidthMin = -0.1f; }},
      {"a ridged filter without its exponent", [](TrackLevel& l) { l.nodes[1].noiseSettings.ridgidSharpness = 0.0f; }},
      {"a node beside the terrain", [](TrackLevel& l) { l.nodes[1].position.x = 900.0f; }},
      {"a node above the terrain", [](TrackLevel& l) { l.nodes[0].position.y = 21.0f; }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the changes apart. Without it the resize to one node would stay,
    // and the later cases that touch nodes[1] would index past the end.
    TrackLevel spoiled = level;
    c.spoil(spoiled);
    EXPECT_NE(ValidateTrackLevel(spoiled), "") << c.name;
  }
  // A bare file name is placed in the folder of the level file, so the level's path decides where
  // the heights are.
  level.heightsFile = "track.heights.json";
  EXPECT_EQ(HeightsFilePath("/data/levels/track.json", level),
            std::filesystem::path("/data/levels/track.heights.json"));
}
