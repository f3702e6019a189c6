#pragma once
// TrackLevel: a track's level file. It holds the authored inputs (terrain size and map
// resolution, road settings, noise mix, path nodes, the environment placer's settings and
// obstacle kinds, a seed) and, after authoring, the baked outputs: the name of the height save
// file beside it and every placed object. A track scene is built from the baked outputs alone;
// building it never re-runs the generation.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/reflect/record.h"
#include "engine/reflect/references.h"
#include "engine/runtime/object.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/level_gen_object_template_data.h"
#include "game/terrain/noise_settings.h"
#include "game/terrain/terrain_height_save_file.h"

namespace engine {
class GameObject;
class Terrain;
class Transform;
}  // namespace engine
class EnviromentPlacer;
class NodesPathGenerator;

namespace Quorvel::Crestrun {

class MapsGenerator;
class TerrainController;

struct TrackLevelNode {
  engine::Vector3 position;  // world metres
  float normalAngle = 0.0f;  // degrees
  float scale = 1.0f;
  bool noise = false;        // the stretch from this node to the next is rough
  NoiseSettings noiseSettings;

  static void Reflect(engine::RecordFields<TrackLevelNode>& f) {
    ENGINE_FIELD(f, position);
    ENGINE_FIELD(f, normalAngle);
    ENGINE_FIELD(f, scale);
    ENGINE_FIELD(f, noise);
    ENGINE_FIELD(f, noiseSettings);
  }
};

// The environment placer's authored settings (see EnviromentPlacer for their meaning).
struct TrackLevelPlacer {
  engine::TemplateRef RegularFlagTemplate{"RegularFlag"};
  engine::TemplateRef FinishFlagTemplate{"FinishFlag"};
  engine::TemplateRef LoseColliderTemplate{"LoseCollider"};
  engine::TemplateRef WinColliderTemplate{"WinCollider"};
  float Flags_PctStart = 0.0f;
  float Flags_PctEnd = 0.0f;
  bool SetFlagsWorldRight = false;
  float Flags_DistanceBetween = 0.0f;
  float Flags_OffsetFromPointCenter = 0.0f;
  float RaycastYOffset = 0.0f;
  float Colliders_WinPosPct = 0.0f;
  float Colliders_PctStart = 0.0f;
  float Colliders_PctEnd = 0.0f;
  bool SetCollidersWorldRight = false;
  float Colliders_DistanceBetween = 0.0f;
  float Colliders_OffsetFromPointCenter = 0.0f;
  std::vector<LevelGen_ObjectTemplateData> MObstacles_TemplatesToUse;
  std::vector<LevelGen_ObjectTemplateData> OObstacles_TemplatesToUse;
  int ObstacleSpawnIndex = 0;

  static void Reflect(engine::RecordFields<TrackLevelPlacer>& f);
};

// One baked object: its template, where it stands and which holder it belongs to.
struct PlacedObject {
  std::string templateName;
  engine::Vector3 position;  // world metres
  engine::Vector3 rotation;  // world Euler angles, degrees
  engine::Vector3 scale{1, 1, 1};
  std::string holder;        // "Flags", "Colliders", "MinorObstacles" or "OuterObstacles"

  static void Reflect(engine::RecordFields<PlacedObject>& f) {
    ENGINE_FIELD(f, templateName);
    ENGINE_FIELD(f, position);
    ENGINE_FIELD(f, rotation);
    ENGINE_FIELD(f, scale);
    ENGINE_FIELD(f, holder);
  }
};

struct TrackLevel {
  std::string name;
  int seed = 0;
  engine::Vector3 size{200.0f, 30.0f, 200.0f};
  int mapsResolution = 128;
  float noiseMixStrength = 0.0f;
  RoadSettings roadSettings;
  std::vector<TrackLevelNode> nodes;
  TrackLevelPlacer placer;
  // Baked: a plain file name beside the level file (no folders).
  std::string heightsFile;
  std::vector<PlacedObject> placedObjects;

  static void Reflect(engine::RecordFields<TrackLevel>& f);
};

// What makes a level file unusable although it parsed; empty when it is fine.
std::string ValidateTrackLevel(const TrackLevel& level);
// Where the level's height save file lives: beside the level file. Empty when heightsFile is
// not a plain file name (a folder, "..", an absolute path).
std::filesystem::path HeightsFilePath(const std::filesystem::path& levelFile, const TrackLevel& level);

// The objects of one track scene, as BuildTrack made them.
struct TrackScene {
  engine::GameObject* root = nullptr;
  TerrainController* controller = nullptr;
  MapsGenerator* maps = nullptr;
  NodesPathGenerator* pathGenerator = nullptr;
  EnviromentPlacer* placer = nullptr;
  engine::Terrain* terrain = nullptr;
  engine::Transform* nodesParent = nullptr;
  // Objects rebuilt from the baked list, with the record and the pose they were built with: an
  // object that was not moved is written back exactly as it was read.
  struct BakedObject {
    engine::Ref<engine::GameObject> object;
    PlacedObject record;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
  };
  std::vector<BakedObject> baked;
};

// Holder names, in the order placed objects are written.
extern const char* const kTrackHolders[4];

// Builds the track's scene: the controller with its maps generator, path, placer, terrain and
// holders. With a non-empty save file the terrain takes the saved heights, and every baked
// object is rebuilt under its holder (objects naming an unknown template or holder are logged
// and left out).
TrackScene BuildTrack(const TrackLevel& level, std::shared_ptr<TerrainHeightSaveFile> heights);
// Every object under the four holders, holder by holder in child order.
std::vector<PlacedObject> CollectPlacedObjects(const TrackScene& scene);

}  // namespace Quorvel::Crestrun
