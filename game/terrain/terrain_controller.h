#pragma once
// TerrainController: the authoring front of the track toolset on the track's root object. Each
// command is one step of building a track: size the terrain, rebuild or reconnect the path,
// press the road into the heights, save, load or reset them, and place or remove flags,
// colliders and obstacles (forwarded to the environment placer).
#include <memory>

#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/terrain/float_grid.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/terrain_height_save_file.h"

namespace engine {
class Terrain;
class TerrainData;
class TerrainShape;
}  // namespace engine

class NodesPathGenerator;
class EnviromentPlacer;

namespace Quorvel::Crestrun {

class MapsGenerator;

class TerrainController : public engine::Script {
 public:
  bool executeAlways() const override { return true; }

  // "References"
  engine::Ref<engine::Terrain> terrain;
  std::shared_ptr<engine::TerrainData> terrainData;
  std::shared_ptr<TerrainHeightSaveFile> heightSaveFile;
  // "Terrain Settings"
  engine::Vector3 size;    // metres: x width, y height, z length; also the maps' region
  int mapsResolution = 0;  // layer map side in cells; the height grid has one sample more per side
  // "Road Settings"
  float noiseMixStrength = 0.0f;
  std::shared_ptr<RoadSettings> roadSettings;

  void OnCreate() override;

  void SetTerrain();
  void ApplyRoadHeights();
  void SaveCurrentHeights();
  void LoadHeightsFromFile();
  void ResetHeights();
  void ReconnectPathNodes();
  void ResetPath();
  void PlaceFlags();
  void PlaceRoadColliders();
  void PlaceMinorObstacles();
  void PlaceOuterObstacles();
  void DestroyFlags();
  void DestroyRoadColliders();
  void DestroyMinorObstacles();
  void DestroyOuterObstacles();

  MapsGenerator* mapsGenerator();
  NodesPathGenerator* pathGenerator();
  EnviromentPlacer* enviromentPlacer();

 private:
  int hMapResolution() const { return mapsResolution + 1; }
  void GenerateRoadMap();
  // The data the height commands work on: the terrain's own, else terrainData. Logs when none.
  engine::TerrainData* Data(const char* command);
  // The (res + 1)² block from the origin corner, or an empty grid when the data is smaller.
  std::shared_ptr<FloatGrid> ReadHeights(engine::TerrainData& data, const char* command);
  void WriteHeights(engine::TerrainData& data, const FloatGrid& grid);

  engine::Ref<MapsGenerator> _mapsGenerator;
  engine::Ref<NodesPathGenerator> _pathGenerator;
  engine::Ref<engine::TerrainShape> _terrainCollider;
  engine::Ref<EnviromentPlacer> _enviromentPlacer;
};

}  // namespace Quorvel::Crestrun
