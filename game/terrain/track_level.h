#pragma once
// TrackLevel: a track's level file. It holds the authored inputs (terrain size and map
// resolution, road settings, noise mix, path nodes, the environment placer's settings and
// obstacle kinds, the prop placers, a seed) and, after authoring, the baked outputs: the name of
// the height save file beside it, every placed object and every prop placer's pose and pieces. A
// track scene is built from the baked outputs alone; building it never re-runs the generation
// (a prop placer set to PlaceOnStartGameplay builds itself again when play starts).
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
class SceneObject;
class Terrain;
class Transform;
}  // namespace engine
class EnviromentPlacer;
class NodesPathGenerator;
class ObjectPlacerBase;

namespace Quorvel::Crestrun {

class MapsGenerator;
class TerrainController;

struct TrackLevelNode {
  engine::Vector3 position;  // world metres
  float normalAngle = 0.0f;  // degrees
  float scale = 1.0f;
  bool noise = false;  // the stretch from this node to the next is rough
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
  engine::TemplateRef RegularFlagTemplate{"Regular_flag"};
  engine::TemplateRef FinishFlagTemplate{"Finish_flag"};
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
  std::string holder;  // "Flags", "Colliders", "MinorObstacles" or "OuterObstacles"

  static void Reflect(engine::RecordFields<PlacedObject>& f) {
    ENGINE_FIELD(f, templateName);
    ENGINE_FIELD(f, position);
    ENGINE_FIELD(f, rotation);
    ENGINE_FIELD(f, scale);
    ENGINE_FIELD(f, holder);
  }
};

// An object a chain or line placer hangs between (the rope's posts, the snake's head and tail),
// built beside the placer. Without a template it is an empty marker.
struct TrackLevelPropAnchor {
  std::string role;  // "StartBody", "EndBody", "Head", "Tail", "startPoint", "endPoint"
  std::string templateName;
  engine::Vector3 position;  // metres, in the prop's frame
  engine::Vector3 rotation;  // Euler angles in the prop's frame, degrees

  static void Reflect(engine::RecordFields<TrackLevelPropAnchor>& f) {
    ENGINE_FIELD(f, role);
    ENGINE_FIELD(f, templateName);
    ENGINE_FIELD(f, position);
    ENGINE_FIELD(f, rotation);
  }
};

// One prop placer: its type ("PlacerBrickWall", "RopePlacer", ... see PlacerFields), its
// templates and field settings ("Size=4,2,1"), and where it stands. A prop set along the road
// stands `sideOffset` metres to the right of the road at `roadPct` of its length (on the ground,
// plus `lift`), turned with the road plus `yaw`; the bake writes that pose into `position` and
// `rotation` and the pieces the placer built into `placedObjects`.
struct TrackLevelProp {
  std::string name;
  std::string type;
  float roadPct = -1.0f;     // 0..1 of the road; negative: the prop stands at `position`
  float sideOffset = 0.0f;   // metres to the road's right (negative: left)
  float yaw = 0.0f;          // degrees added to the road's heading
  float lift = 0.0f;         // metres above the ground
  engine::Vector3 position;  // world metres
  engine::Vector3 rotation;  // world Euler angles, degrees
  std::vector<engine::TemplateRef> templates;
  std::vector<std::string> settings;
  std::vector<TrackLevelPropAnchor> anchors;
  // Baked: the placer's pieces, world poses (holder left empty).
  std::vector<PlacedObject> placedObjects;

  static void Reflect(engine::RecordFields<TrackLevelProp>& f);
};

// A stretch of road that changes the car's performance while it is on it (built by the game's
// level scenes as a tune area; see PerformanceTuneArea for the meaning of the values, where a
// negative value keeps the car's own).
struct TrackLevelTuneArea {
  float roadPct = 0.5f;  // 0..1 of the road, the area's middle
  float length = 14.0f;  // metres along the road
  float width = 12.0f;   // metres across it
  bool isPositive = true;
  float torque = -999.0f;     // newton-metres
  float speed = -999.0f;      // km/h
  float stiffness = -999.0f;  // tyre friction multiplier
  float neededEngineUpgrade = 0.0f;
  float neededSuspensionUpgrade = 0.0f;
  float neededSteeringUpgrade = 0.0f;
  float ignoreAfterEngineUpgrade = 99.0f;
  float ignoreAfterSuspensionUpgrade = 99.0f;
  float ignoreAfterSteeringUpgrade = 99.0f;

  static void Reflect(engine::RecordFields<TrackLevelTuneArea>& f);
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
  std::vector<TrackLevelProp> props;
  std::vector<TrackLevelTuneArea> tuneAreas;
  // Baked: a plain file name beside the level file (no folders).
  std::string heightsFile;
  std::vector<PlacedObject> placedObjects;

  static void Reflect(engine::RecordFields<TrackLevel>& f);
};

// Where the level's height save file lives: beside the level file. Empty when heightsFile is
// not a plain file name (a folder, "..", an absolute path).
std::filesystem::path HeightsFilePath(const std::filesystem::path& levelFile, const TrackLevel& level);

// The objects of one track scene, as BuildTrack made them.
struct TrackScene {
  engine::SceneObject* root = nullptr;
  TerrainController* controller = nullptr;
  MapsGenerator* maps = nullptr;
  NodesPathGenerator* pathGenerator = nullptr;
  EnviromentPlacer* placer = nullptr;
  engine::Terrain* terrain = nullptr;
  engine::Transform* nodesParent = nullptr;
  // Objects rebuilt from the baked list, with the record and the pose they were built with: an
  // object that was not moved is written back exactly as it was read.
  struct BakedObject {
    engine::Ref<engine::SceneObject> object;
    PlacedObject record;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
  };
  std::vector<BakedObject> baked;
  // The prop placers, one per entry of the level's props (null where an entry was left out), with
  // the pose each was built at.
  struct BuiltProp {
    engine::Ref<engine::SceneObject> group;
    engine::Ref<ObjectPlacerBase> placer;
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  std::vector<BuiltProp> props;
  // Pieces of the prop placers rebuilt from the baked lists.
  std::vector<BakedObject> bakedProps;
};

// Holder names, in the order placed objects are written.
extern const char* const kTrackHolders[4];
// The holder of the prop placers.
extern const char* const kPropsHolder;

// Builds the track's scene: the controller with its maps generator, path, placer, terrain and
// holders. With a non-empty save file the terrain takes the saved heights, and every baked
// object is rebuilt under its holder (objects naming an unknown template or holder are logged
// and left out).
TrackScene BuildTrack(const TrackLevel& level, const std::shared_ptr<TerrainHeightSaveFile>& heights);
// Every object under the four holders, holder by holder in child order.
std::vector<PlacedObject> CollectPlacedObjects(const TrackScene& scene);
// Stands the props that are set along the road on the ground beside it (the road path must be
// built). Returns how many were moved.
int PlacePropsAlongRoad(TrackScene& scene, const TrackLevel& level);
// The level's props with their baked outputs taken from the scene: each prop's pose and its
// placer's pieces. Entries that were left out when building come back unchanged.
std::vector<TrackLevelProp> CollectProps(const TrackScene& scene, const TrackLevel& level);

}  // namespace Quorvel::Crestrun
