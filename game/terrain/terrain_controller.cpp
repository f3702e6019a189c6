/*
 * Runs the authoring commands for a track's terrain and hands path and placement work to the
 * components found below the controller. The height commands work through shared helpers: Data
 * picks the terrain data, ReadHeights copies its leading corner into a grid, and WriteHeights puts
 * an edited or newly built grid back. ApplyRoadHeights first has GenerateRoadMap paint one copy of
 * the heights, then merges the result into a second copy. SetTerrain has to come before reading or
 * loading, since both refuse data with fewer samples per side than mapsResolution + 1.
 */
#include "game/terrain/terrain_controller.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_data.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/scene_object.h"
#include "game/terrain/enviroment_placer.h"
#include "game/terrain/maps_generator.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/road_layer_map.h"

using engine::Log;

namespace Quorvel::Crestrun {

void TerrainController::OnCreate() {
  _mapsGenerator = FindInChildren<MapsGenerator>(true);
  _pathGenerator = FindInChildren<NodesPathGenerator>(true);
  _terrainCollider = FindInChildren<engine::TerrainShape>(true);
  _enviromentPlacer = FindInChildren<EnviromentPlacer>(true);
}

// The three accessors search again while their cached reference is empty, so a component added
// after OnCreate is still found. They return null when there is none, which callers must check.
MapsGenerator* TerrainController::mapsGenerator() {
  if (!_mapsGenerator) _mapsGenerator = FindInChildren<MapsGenerator>(true);
  return _mapsGenerator.get();
}

NodesPathGenerator* TerrainController::pathGenerator() {
  if (!_pathGenerator) _pathGenerator = FindInChildren<NodesPathGenerator>(true);
  return _pathGenerator.get();
}

EnviromentPlacer* TerrainController::enviromentPlacer() {
  if (!_enviromentPlacer) _enviromentPlacer = FindInChildren<EnviromentPlacer>(true);
  return _enviromentPlacer.get();
}

// Sizes terrainData, not whatever the terrain held before, and gives the same object to the
// collider and the terrain so that both use one height grid. Either of those two may be absent.
void TerrainController::SetTerrain() {
  if (!_terrainCollider) _terrainCollider = FindInChildren<engine::TerrainShape>(true);
  if (!terrainData) {
    Log::Error("TerrainController: SetTerrain needs terrain data");
    return;
  }
  if (engine::TerrainShape* collider = _terrainCollider.get()) collider->SetTerrainData(terrainData);
  if (engine::Terrain* t = terrain.get()) t->SetTerrainData(terrainData);
  // Heights are samples at cell corners, so a map of 256 cells per side needs 257 samples per
  // side.
  terrainData->SetHeightmapResolution(hMapResolution());
  terrainData->SetAlphamapResolution(mapsResolution);
  terrainData->SetSize(size);
}

// The command text serves the error message alone. The returned pointer is not owned by the
// caller.
engine::TerrainData* TerrainController::Data(const char* command) {
  engine::TerrainData* data = nullptr;
  if (engine::Terrain* t = terrain.get()) data = t->terrainData().get();
  if (!data) data = terrainData.get();
  if (!data) Log::Error(std::string("TerrainController: ") + command + " needs a terrain with data");
  return data;
}

// Copies the heights out, so edits to the grid reach the terrain only through WriteHeights.
// Returns null after logging when the data is too small or mapsResolution is not positive.
std::shared_ptr<FloatGrid> TerrainController::ReadHeights(engine::TerrainData& data, const char* command) {
  const int n = hMapResolution();
  if (mapsResolution <= 0 || data.heightmapResolution() < n) {
    Log::Error(std::string("TerrainController: ") + command + " needs a height grid of " + std::to_string(n) +
               " samples per side, the terrain has " + std::to_string(data.heightmapResolution()) +
               "; run SetTerrain first");
    return nullptr;
  }
  // Straight from the terrain's own rows: the block a GetHeights call would copy first is the
  // grid's leading n × n corner.
  auto grid = std::make_shared<FloatGrid>(n, n);
  const std::vector<float>& raw = data.rawHeights();
  // Rows are spaced by the terrain's own resolution, which may exceed n. With n = 5 and 9 samples
  // per side, row 2 is read from entry 18 and written to entry 10.
  const size_t stride = static_cast<size_t>(data.heightmapResolution());
  for (int i = 0; i < n; ++i)
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(i) * stride), n,
                grid->data() + static_cast<size_t>(i) * static_cast<size_t>(n));
  return grid;
}

// The terrain takes the engine's grid type, so the values are copied across in the same row order
// and written from the origin corner.
void TerrainController::WriteHeights(engine::TerrainData& data, const FloatGrid& grid) {
  engine::FloatGrid block(grid.rows(), grid.cols());
  std::copy(grid.values().begin(), grid.values().end(), block.values().begin());
  data.SetHeights(0, 0, block);
}

// Passes the current settings to the maps generator and lets it build its maps on a copy of the
// heights. The terrain itself is not written here; ApplyRoadHeights does that.
void TerrainController::GenerateRoadMap() {
  MapsGenerator* maps = mapsGenerator();
  NodesPathGenerator* path = pathGenerator();
  engine::TerrainData* data = Data("ApplyRoadHeights");
  if (!maps || !path || !data) {
    if (!maps) Log::Error("TerrainController: no MapsGenerator below the controller");
    if (!path) Log::Error("TerrainController: no NodesPathGenerator below the controller");
    return;
  }
  // The generator keeps its own copies of these fields, so they are refreshed before each run to
  // pick up edits made on the controller.
  maps->roadSettings = roadSettings;
  maps->mapsResolution = mapsResolution;
  maps->regionSize = size;
  maps->noiseMixStrength = noiseMixStrength;
  std::shared_ptr<FloatGrid> grid = ReadHeights(*data, "ApplyRoadHeights");
  if (!grid) return;
  maps->GenerateMaps(grid, path->GetNodes());
}

// Generates the maps, then overwrites terrain cells with painted ones and writes the whole grid
// back once.
void TerrainController::ApplyRoadHeights() {
  engine::TerrainData* data = Data("ApplyRoadHeights");
  if (!data) return;
  GenerateRoadMap();
  MapsGenerator* maps = mapsGenerator();
  // Read afresh because the grid given to the generator may have been painted in place.
  std::shared_ptr<FloatGrid> previous = ReadHeights(*data, "ApplyRoadHeights");
  // A missing generator was already logged by GenerateRoadMap and a bad height grid by
  // ReadHeights, so this returns quietly.
  if (!maps || !previous || !maps->roadHeightMap() || !maps->roadHeightMap()->map()) return;
  const FloatGrid& painted = *maps->roadHeightMap()->map();
  // The last row and column, which no layer map covers, become 0, as they do when heights are
  // loaded. A baked level's border is 0 either way (it is baked from flat ground and the road never
  // reaches the border), so the edge shows no step in the game. Other cells the road does not
  // cover keep their heights.
  FloatGrid& next = *previous;
  // The two grids can differ in size, so the loop stays within the smaller side and each grid is
  // indexed by its own column count. Painted values of 0.01 or less are skipped: 0.005 over a
  // height of 0.2 leaves 0.2, while 0.3 replaces it.
  const int rows = std::min(mapsResolution, painted.rows()), cols = std::min(mapsResolution, painted.cols());
  for (int i = 0; i < rows; ++i) {
    const float* from = painted.data() + static_cast<size_t>(i) * static_cast<size_t>(painted.cols());
    float* to = next.data() + static_cast<size_t>(i) * static_cast<size_t>(next.cols());
    for (int j = 0; j < cols; ++j)
      if (from[j] > 0.01f) to[j] = from[j];
  }
  for (int i = 0; i < next.rows(); ++i)
    for (int j = 0; j < next.cols(); ++j)
      if (i >= mapsResolution || j >= mapsResolution) next(i, j) = 0.0f;
  WriteHeights(*data, next);
}

// Fills the save record in memory; no file is written here. The old heights are replaced only
// after the grid has been read, so a failed save keeps them.
void TerrainController::SaveCurrentHeights() {
  engine::TerrainData* data = Data("SaveCurrentHeights");
  if (!data) return;
  if (!heightSaveFile) {
    Log::Error("TerrainController: SaveCurrentHeights needs a height save file");
    return;
  }
  std::shared_ptr<FloatGrid> grid = ReadHeights(*data, "SaveCurrentHeights");
  if (!grid) return;
  const int res = mapsResolution;
  // With mapsResolution 4 this is 25 entries: cell [2, 3] goes to entry 2 × 4 + 3 = 11, and
  // entries 16 to 24 stay 0.
  std::vector<float> heights(static_cast<size_t>(hMapResolution()) * static_cast<size_t>(hMapResolution()), 0.0f);
  // Stride res: the last row and column are not stored, and the 2 res + 1 entries after the
  // inner cells stay 0.
  for (int i = 0; i < res; ++i)
    for (int j = 0; j < res; ++j) heights[static_cast<size_t>(i) * res + j] = (*grid)(i, j);
  heightSaveFile->heights = std::move(heights);
}

// Checks the record and the terrain before writing, so a short record or a small height grid
// changes nothing.
void TerrainController::LoadHeightsFromFile() {
  engine::TerrainData* data = Data("LoadHeightsFromFile");
  if (!data) return;
  if (!heightSaveFile) {
    Log::Error("TerrainController: LoadHeightsFromFile needs a height save file");
    return;
  }
  const int res = mapsResolution;
  const std::vector<float>& heights = heightSaveFile->heights;
  const size_t inner = static_cast<size_t>(res) * static_cast<size_t>(res);
  // Only the inner cells are required: for a map of 4, 16 entries are enough even without the 9
  // zeros that SaveCurrentHeights appends.
  if (res <= 0 || heights.size() < inner) {
    Log::Error("TerrainController: the height save file holds " + std::to_string(heights.size()) +
               " heights, fewer than the " + std::to_string(inner) + " of a " + std::to_string(res) +
               " map; the terrain is left unchanged");
    return;
  }
  if (data->heightmapResolution() < hMapResolution()) {
    ReadHeights(*data, "LoadHeightsFromFile");  // logs the mismatch
    return;
  }
  // The last row and column are not in the file: they load as 0.
  FloatGrid grid(hMapResolution(), hMapResolution());
  for (int i = 0; i < res; ++i)
    for (int j = 0; j < res; ++j) grid(i, j) = heights[static_cast<size_t>(i) * res + j];
  WriteHeights(*data, grid);
}

// Writes a grid of zeros over the block the other commands use. The save record is not touched, so
// saved heights can be loaded again.
void TerrainController::ResetHeights() {
  engine::TerrainData* data = Data("ResetHeights");
  if (!data) return;
  WriteHeights(*data, FloatGrid(hMapResolution(), hMapResolution()));
}

void TerrainController::ReconnectPathNodes() {
  if (NodesPathGenerator* path = pathGenerator())
    path->ReconnectNodes();
  else
    Log::Error("TerrainController: no NodesPathGenerator below the controller");
}

void TerrainController::ResetPath() {
  if (NodesPathGenerator* path = pathGenerator())
    path->Init();
  else
    Log::Error("TerrainController: no NodesPathGenerator below the controller");
}

// Defines one controller command that calls the named placer method, or logs when there is no
// placer. The two names are separate arguments because they often differ, as with PlaceFlags and
// SetFlagsOnPath.
#define FORWARD_TO_PLACER(Command, PlacerCall)                                   \
  void TerrainController::Command() {                                            \
    if (EnviromentPlacer* placer = enviromentPlacer())                           \
      placer->PlacerCall();                                                      \
    else                                                                         \
      Log::Error("TerrainController: no EnviromentPlacer below the controller"); \
  }
FORWARD_TO_PLACER(PlaceFlags, SetFlagsOnPath)
FORWARD_TO_PLACER(PlaceRoadColliders, SetCollidersOnPath)
FORWARD_TO_PLACER(PlaceMinorObstacles, SetMinorObstaclesOnPath)
FORWARD_TO_PLACER(PlaceOuterObstacles, SetOuterObstaclesOnPath)
FORWARD_TO_PLACER(DestroyFlags, DestroyFlags)
FORWARD_TO_PLACER(DestroyRoadColliders, DestroyColliders)
FORWARD_TO_PLACER(DestroyMinorObstacles, DestroyMinorObstacles)
FORWARD_TO_PLACER(DestroyOuterObstacles, DestroyOuterObstacles)
#undef FORWARD_TO_PLACER

}  // namespace Quorvel::Crestrun
