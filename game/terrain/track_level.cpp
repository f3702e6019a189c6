/*
 * Turns a TrackLevel record into live scene objects and reads the scene back into records.
 * BuildTrack creates the generators, nodes, terrain and holders, lets the controller size the
 * terrain and load its heights, and then spawns the baked objects and the props. The returned
 * TrackScene remembers the record and the built pose of each baked object, so that
 * CollectPlacedObjects and CollectProps can return untouched ones with their exact original
 * values. Props in the scene and in the level are matched by index, so both lists must keep the
 * same order. The Reflect functions give the records' fields, headings and ranges.
 */
#include "game/terrain/track_level.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/placers/object_placer_base.h"
#include "game/placers/placer_fields.h"
#include "game/terrain/enviroment_placer.h"
#include "game/terrain/maps_generator.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/path_node.h"
#include "game/terrain/terrain_controller.h"

using engine::Log;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace Quorvel::Crestrun {

// These strings are the names of the holder objects, the keys CollectPlacedObjects searches by and
// the holder values stored in records, so renaming one stops existing records from matching.
// BuildTrack also relies on the order: flags, colliders, minor obstacles, outer obstacles.
const char* const kTrackHolders[4] = {"Flags", "Colliders", "MinorObstacles", "OuterObstacles"};
const char* const kPropsHolder = "Props";

void TrackLevelPlacer::Reflect(engine::RecordFields<TrackLevelPlacer>& f) {
  ENGINE_FIELD(f, RegularFlagTemplate);
  ENGINE_FIELD(f, FinishFlagTemplate);
  ENGINE_FIELD(f, LoseColliderTemplate);
  ENGINE_FIELD(f, WinColliderTemplate);
  ENGINE_FIELD(f, Flags_PctStart).Header("Flags").Range(0, 1);
  ENGINE_FIELD(f, Flags_PctEnd).Range(0, 1);
  ENGINE_FIELD(f, SetFlagsWorldRight);
  ENGINE_FIELD(f, Flags_DistanceBetween);
  ENGINE_FIELD(f, Flags_OffsetFromPointCenter);
  ENGINE_FIELD(f, RaycastYOffset);
  ENGINE_FIELD(f, Colliders_WinPosPct).Header("Colliders").Range(0, 1);
  ENGINE_FIELD(f, Colliders_PctStart).Range(0, 1);
  ENGINE_FIELD(f, Colliders_PctEnd).Range(0, 1);
  ENGINE_FIELD(f, SetCollidersWorldRight);
  ENGINE_FIELD(f, Colliders_DistanceBetween);
  ENGINE_FIELD(f, Colliders_OffsetFromPointCenter);
  ENGINE_FIELD(f, MObstacles_TemplatesToUse).Header("Minor Obstacles");
  ENGINE_FIELD(f, OObstacles_TemplatesToUse).Header("Outer Obstacles");
  ENGINE_FIELD(f, ObstacleSpawnIndex);
}

// A prop's pose has two sources: with roadPct of 0 or more PlacePropsAlongRoad works it out from
// the road fields, otherwise position and rotation stand as written.
void TrackLevelProp::Reflect(engine::RecordFields<TrackLevelProp>& f) {
  ENGINE_FIELD(f, name);
  ENGINE_FIELD(f, type).Hint(
      "PlacerCube, PlacerPyramid, PlacerStacks, PlacerBrickWall, PlacerRoom, PlacerCircular, "
      "LinePlacer, SpherePlacer, SnakePlacer or RopePlacer");
  ENGINE_FIELD(f, roadPct).Header("Along the road").Hint("negative: the prop stands at position");
  ENGINE_FIELD(f, sideOffset);
  ENGINE_FIELD(f, yaw);
  ENGINE_FIELD(f, lift);
  ENGINE_FIELD(f, position).Header("Pose");
  ENGINE_FIELD(f, rotation);
  ENGINE_FIELD(f, templates).Header("Placer");
  ENGINE_FIELD(f, settings).Hint("Field=value");
  ENGINE_FIELD(f, anchors);
  ENGINE_FIELD(f, placedObjects).Header("Baked");
}

void TrackLevelTuneArea::Reflect(engine::RecordFields<TrackLevelTuneArea>& f) {
  ENGINE_FIELD(f, roadPct).Range(0, 1);
  ENGINE_FIELD(f, length);
  ENGINE_FIELD(f, width);
  ENGINE_FIELD(f, isPositive);
  ENGINE_FIELD(f, torque).Header("Values (negative: the car's own)");
  ENGINE_FIELD(f, speed);
  ENGINE_FIELD(f, stiffness);
  ENGINE_FIELD(f, neededEngineUpgrade).Header("Who is tuned");
  ENGINE_FIELD(f, neededSuspensionUpgrade);
  ENGINE_FIELD(f, neededSteeringUpgrade);
  ENGINE_FIELD(f, ignoreAfterEngineUpgrade);
  ENGINE_FIELD(f, ignoreAfterSuspensionUpgrade);
  ENGINE_FIELD(f, ignoreAfterSteeringUpgrade);
}

void TrackLevel::Reflect(engine::RecordFields<TrackLevel>& f) {
  ENGINE_FIELD(f, name);
  ENGINE_FIELD(f, seed);
  ENGINE_FIELD(f, size).Header("Terrain Settings");
  ENGINE_FIELD(f, mapsResolution);
  ENGINE_FIELD(f, noiseMixStrength).Header("Road Settings");
  ENGINE_FIELD(f, roadSettings);
  ENGINE_FIELD(f, nodes).Header("Path");
  ENGINE_FIELD(f, placer).Header("Environment");
  ENGINE_FIELD(f, props);
  ENGINE_FIELD(f, tuneAreas);
  ENGINE_FIELD(f, heightsFile).Header("Baked");
  ENGINE_FIELD(f, placedObjects);
}

// Puts the heights file next to the level file: levels/a.json with heightsFile "h.json" gives
// levels/h.json. An empty path means that the level names no usable file.
std::filesystem::path HeightsFilePath(const std::filesystem::path& levelFile, const TrackLevel& level) {
  const std::filesystem::path name(level.heightsFile);
  // Only a bare file name is accepted. "." and ".." have no parent path and need their own tests,
  // and the backslash is searched for because it counts as an ordinary character in paths on some
  // platforms.
  if (level.heightsFile.empty() || name.has_parent_path() || name.has_root_path() || name == "." || name == ".." ||
      level.heightsFile.find('\\') != std::string::npos || level.heightsFile.find('/') != std::string::npos)
    return {};
  return levelFile.parent_path() / name;
}

namespace {

// Builds a group object at the prop's pose with a "Placer" child, then adds settings, anchors and
// baked pieces. A bad template, setting, anchor or piece is logged and skipped, and the rest of
// the prop is still built.
void BuildProp(TrackScene& scene, const TrackLevel& level, const TrackLevelProp& p, Transform* holder) {
  const std::string where = "Track '" + level.name + "': prop '" + p.name + "'";
  SceneObject* group = SceneObject::Create(p.name.empty() ? p.type : p.name, holder);
  group->transform()->SetPositionAndRotation(p.position, engine::Quaternion::Euler(p.rotation));
  SceneObject* placerObject = SceneObject::Create("Placer", group->transform());
  ObjectPlacerBase* placer = PlacerFields::Add(*placerObject, p.type);
  if (!placer) {
    Log::Error(where + " has an unknown placer type '" + p.type + "'; left out");
    SceneObject::DestroyNow(group);
    // The empty entry keeps scene.props in step with level.props; without it each later prop would
    // be paired with the wrong record.
    scene.props.push_back({});
    return;
  }
  // The file decides when the placer builds: never on loading.
  placer->Active = false;
  for (const engine::TemplateRef& ref : p.templates) {
    if (const engine::Template* t = engine::TemplateRegistry::Find(ref.name))
      placer->TemplateList.push_back(*t);
    else
      Log::Error(where + " names an unknown template '" + ref.name + "'; left out of its list");
  }
  for (const std::string& setting : p.settings) {
    std::string error;
    if (!PlacerFields::Apply(*placer, setting, &error)) Log::Error(where + ": setting '" + setting + "': " + error);
  }
  // The roles depend on the placer type, so an anchor is checked against them before any object is
  // created for it.
  const std::vector<std::string> roles = PlacerFields::AnchorRoles(p.type);
  for (const TrackLevelPropAnchor& a : p.anchors) {
    if (std::find(roles.begin(), roles.end(), a.role) == roles.end()) {
      Log::Error(where + ": a " + p.type + " has no anchor '" + a.role + "'; left out");
      continue;
    }
    SceneObject* anchor = nullptr;
    // Without a template name the anchor is an empty object named after its role.
    if (a.templateName.empty()) {
      anchor = SceneObject::Create(a.role, group->transform());
    } else if (const engine::Template* t = engine::TemplateRegistry::Find(a.templateName)) {
      anchor = engine::Spawn(*t, group->transform());
    } else {
      Log::Error(where + ": anchor '" + a.role + "' names an unknown template '" + a.templateName + "'; left out");
      continue;
    }
    if (!anchor) continue;
    // Anchor poses are relative to the group and move with it, unlike the baked pieces below,
    // whose position and rotation are in world space.
    anchor->transform()->SetLocalPositionAndRotation(a.position, engine::Quaternion::Euler(a.rotation));
    PlacerFields::SetAnchor(*placer, a.role, anchor);
  }
  for (const PlacedObject& o : p.placedObjects) {
    const engine::Template* t = engine::TemplateRegistry::Find(o.templateName);
    if (!t) {
      Log::Error(where + ": piece '" + o.templateName + "' names an unknown template; left out");
      continue;
    }
    SceneObject* go = engine::Spawn(*t, placerObject->transform());
    if (!go) continue;
    go->transform()->SetPositionAndRotation(o.position, engine::Quaternion::Euler(o.rotation));
    go->transform()->SetLocalScale(o.scale);
    // The pose is read back from the transform, not taken from the record, because passing through
    // Euler angles and parent transforms can round it. SamePose compares exactly, so it needs the
    // values the transform really returns.
    scene.bakedProps.push_back(
        {go, o, go->transform()->position(), go->transform()->rotation(), go->transform()->localScale()});
  }
  // The group's pose is kept so that CollectProps can tell whether the prop was moved later.
  scene.props.push_back({group, placer, group->transform()->position(), group->transform()->rotation()});
}

// Props are built in one batch, so that no placer wakes before its settings are in.
void BuildProps(TrackScene& scene, const TrackLevel& level) {
  if (level.props.empty()) return;
  // The batch lives until this function returns and so spans every BuildProp call.
  engine::ConstructionBatch batch;
  Transform* holder = SceneObject::Create(kPropsHolder, scene.root->transform())->transform();
  for (const TrackLevelProp& p : level.props) BuildProp(scene, level, p, holder);
}

}  // namespace

// heights may be null, or hold no entries, for a level that has not been baked. When given, it is
// shared with the controller, so a later SaveCurrentHeights changes the caller's object.
TrackScene BuildTrack(const TrackLevel& level, const std::shared_ptr<TerrainHeightSaveFile>& heights) {
  TrackScene scene;
  scene.root = SceneObject::Create(level.name.empty() ? "Track" : level.name);
  Transform* root = scene.root->transform();
  auto* creator = scene.root->Add<engine::PathComponent>();
  scene.pathGenerator = scene.root->Add<NodesPathGenerator>();
  scene.maps = scene.root->Add<MapsGenerator>();
  scene.placer = scene.root->Add<EnviromentPlacer>();

  scene.nodesParent = SceneObject::Create("Nodes", root)->transform();
  scene.pathGenerator->nodesParent = scene.nodesParent;
  // Nodes become children in list order, named by index: the third one is Node2.
  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const TrackLevelNode& n = level.nodes[i];
    SceneObject* go = SceneObject::Create("Node" + std::to_string(i), scene.nodesParent);
    go->transform()->SetPosition(n.position);
    auto* node = go->Add<PathNode>();
    node->normalAngle = n.normalAngle;
    node->scale = n.scale;
    // Writes into the settings object that the new segment already holds, leaving its pointer as
    // it is.
    if (n.noise) *go->Add<NodeNoiseSegment>()->noiseSettings = n.noiseSettings;
  }
  scene.maps->pathComponent = creator;

  SceneObject* terrainObject = SceneObject::Create("Terrain", root);
  scene.terrain = terrainObject->Add<engine::Terrain>();
  auto* collider = terrainObject->Add<engine::TerrainShape>();
  // One data object is shared by the terrain, its collider and the controller, so a height change
  // made through one is seen by the others.
  auto data = std::make_shared<engine::TerrainData>();
  scene.terrain->SetTerrainData(data);
  collider->SetTerrainData(data);

  // Slot numbers follow kTrackHolders; the holder assignments below and the search for baked
  // objects both depend on that.
  Transform* holders[4];
  for (int i = 0; i < 4; ++i) holders[i] = SceneObject::Create(kTrackHolders[i], root)->transform();
  EnviromentPlacer& p = *scene.placer;
  const TrackLevelPlacer& s = level.placer;
  p.RegularFlagTemplate = s.RegularFlagTemplate;
  p.FinishFlagTemplate = s.FinishFlagTemplate;
  p.LoseColliderTemplate = s.LoseColliderTemplate;
  p.WinColliderTemplate = s.WinColliderTemplate;
  p.FlagsHolder = holders[0];
  p.CollidersHolder = holders[1];
  p.MinorObstaclesHolder = holders[2];
  p.OuterObstaclesHolder = holders[3];
  p.PathComponent = creator;
  p.Flags_PctStart = s.Flags_PctStart;
  p.Flags_PctEnd = s.Flags_PctEnd;
  p.SetFlagsWorldRight = s.SetFlagsWorldRight;
  p.Flags_DistanceBetween = s.Flags_DistanceBetween;
  p.Flags_OffsetFromPointCenter = s.Flags_OffsetFromPointCenter;
  p.RaycastYOffset = s.RaycastYOffset;
  p.Colliders_WinPosPct = s.Colliders_WinPosPct;
  p.Colliders_PctStart = s.Colliders_PctStart;
  p.Colliders_PctEnd = s.Colliders_PctEnd;
  p.SetCollidersWorldRight = s.SetCollidersWorldRight;
  p.Colliders_DistanceBetween = s.Colliders_DistanceBetween;
  p.Colliders_OffsetFromPointCenter = s.Colliders_OffsetFromPointCenter;
  p.MObstacles_TemplatesToUse = s.MObstacles_TemplatesToUse;
  p.OObstacles_TemplatesToUse = s.OObstacles_TemplatesToUse;
  p.ObstacleSpawnIndex = s.ObstacleSpawnIndex;

  // Added last so that it finds everything above on creation.
  scene.controller = scene.root->Add<TerrainController>();
  TerrainController& c = *scene.controller;
  c.terrain = scene.terrain;
  c.terrainData = data;
  c.heightSaveFile = heights ? heights : std::make_shared<TerrainHeightSaveFile>();
  c.size = level.size;
  c.mapsResolution = level.mapsResolution;
  c.noiseMixStrength = level.noiseMixStrength;
  // A copy of the level's settings, so edits in the scene do not alter the level record. The
  // controller and the placer share this one copy and see each other's changes.
  c.roadSettings = std::make_shared<RoadSettings>(level.roadSettings);
  p.roadSettings = c.roadSettings;

  // Needs the size, resolution and data set above, and must precede loading, which refuses a
  // height grid smaller than the map calls for.
  c.SetTerrain();
  // An empty record is skipped because LoadHeightsFromFile would log it as too short.
  if (!c.heightSaveFile->heights.empty()) c.LoadHeightsFromFile();

  for (const PlacedObject& o : level.placedObjects) {
    // Finds the holder's slot; h ends at 4 when no name matches, which is reported below as an
    // unknown holder.
    int h = 0;
    while (h < 4 && o.holder != kTrackHolders[h]) ++h;
    const engine::Template* t = engine::TemplateRegistry::Find(o.templateName);
    if (h == 4 || !t) {
      Log::Error("Track '" + level.name + "': placed object '" + o.templateName + "' under '" + o.holder +
                 "' names an unknown " + (h == 4 ? "holder" : "template") + "; left out");
      continue;
    }
    SceneObject* go = engine::Spawn(*t, holders[h]);
    if (!go) continue;
    go->transform()->SetPositionAndRotation(o.position, engine::Quaternion::Euler(o.rotation));
    go->transform()->SetLocalScale(o.scale);
    // Stores the record together with the pose the transform reports, for the exact comparison in
    // Describe.
    scene.baked.push_back(
        {go, o, go->transform()->position(), go->transform()->rotation(), go->transform()->localScale()});
  }
  BuildProps(scene, level);
  return scene;
}

namespace {
// Exact on purpose: a tolerance would let a small nudge pass as unmoved, and the old record would
// be saved in place of the new pose.
bool Exactly(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Exactly(const engine::Quaternion& a, const engine::Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool SamePose(const TrackScene::BakedObject& b, const Transform& t) {
  return Exactly(b.position, t.position()) && Exactly(b.scale, t.localScale()) && Exactly(b.rotation, t.rotation());
}

// The record an object was built from while it keeps its pose; else a record of where it stands.
PlacedObject Describe(const std::vector<TrackScene::BakedObject>& baked, Transform* t, const std::string& holder) {
  // Looked up by object identity, not by name or position, since many objects can come from one
  // template.
  auto same = std::find_if(baked.begin(), baked.end(),
                           [t](const TrackScene::BakedObject& b) { return b.object.get() == t->sceneObject(); });
  // The holder must match too, so an object moved under another holder gets a new record even if
  // its pose is unchanged. Returning the stored record avoids turning the rotation into Euler
  // angles again, which could alter its numbers on each save.
  if (same != baked.end() && SamePose(*same, *t) && same->record.holder == holder) return same->record;
  PlacedObject o;
  // The object's name stands in for the template name, so BuildTrack can spawn it again only if a
  // template is registered under that name.
  o.templateName = t->sceneObject()->name();
  o.position = t->position();
  o.rotation = t->eulerAngles();
  o.scale = t->localScale();
  o.holder = holder;
  return o;
}
}  // namespace

// Lists the direct children of the four holders, holder by holder and in child order. Objects
// placed after the build are included, and deleted ones drop out. A missing holder is passed over.
std::vector<PlacedObject> CollectPlacedObjects(const TrackScene& scene) {
  std::vector<PlacedObject> objects;
  if (!scene.root) return objects;
  for (const char* holderName : kTrackHolders) {
    Transform* holder = scene.root->transform()->Find(holderName);
    if (!holder) continue;
    for (int i = 0; i < holder->childCount(); ++i)
      objects.push_back(Describe(scene.baked, holder->GetChild(i), holderName));
  }
  return objects;
}

// Moves the props that have a road position onto the current path and returns how many were moved.
// Those with a negative roadPct keep their pose. The path has to be up to date before this is
// called.
int PlacePropsAlongRoad(TrackScene& scene, const TrackLevel& level) {
  auto* creator = scene.root ? scene.root->Get<engine::PathComponent>() : nullptr;
  const std::shared_ptr<const engine::VertexPath> path = creator ? creator->sharedPath() : nullptr;
  int moved = 0;
  // Both bounds are checked because the level may have gained or lost props since the scene was
  // built.
  for (size_t i = 0; i < scene.props.size() && i < level.props.size(); ++i) {
    const TrackLevelProp& p = level.props[i];
    SceneObject* group = scene.props[i].group.get();
    if (!group || p.roadPct < 0.0f) continue;
    if (!path || path->length() <= 0.0f) {
      Log::Error("Track '" + level.name + "': prop '" + p.name + "' stands along the road, but there is no road");
      continue;
    }
    // On a 200 m road a roadPct of 0.25 gives a distance of 50 m.
    const float d = path->length() * p.roadPct;
    const Vector3 dir = path->GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
    // The slope is dropped first, so the offset is level. For a road heading along +z the result
    // is +x, so a sideOffset of 3 lies to the right and -3 to the left.
    const Vector3 right = Vector3::Cross(Vector3::up(), Vector3{dir.x, 0.0f, dir.z}).normalized();
    Vector3 at = path->GetPointAtDistance(d, engine::EndOfPathInstruction::Stop) + right * p.sideOffset;
    // Sampled after the side offset, so the prop takes the height of the ground beneath it and not
    // that of the road's centre. Without a terrain it keeps the path's height; lift is added in
    // both cases.
    if (scene.terrain) at.y = scene.terrain->SampleHeight(at);
    at.y += p.lift;
    // Measured from +z towards +x: a road along +x gives 90 degrees, and a yaw of 15 turns the
    // prop to 105. Pitch and roll are 0, so props stand upright on slopes.
    const float heading = std::atan2(dir.x, dir.z) * engine::math::Rad2Deg;
    group->transform()->SetPositionAndRotation(at, engine::Quaternion::Euler(0.0f, heading + p.yaw, 0.0f));
    ++moved;
  }
  return moved;
}

// Starts from the level's own records and updates only poses and baked pieces, so templates,
// settings and anchors come back as authored. A prop whose group or placer is gone keeps its
// record unchanged.
std::vector<TrackLevelProp> CollectProps(const TrackScene& scene, const TrackLevel& level) {
  std::vector<TrackLevelProp> props = level.props;
  for (size_t i = 0; i < props.size() && i < scene.props.size(); ++i) {
    const TrackScene::BuiltProp& built = scene.props[i];
    SceneObject* group = built.group.get();
    ObjectPlacerBase* placer = built.placer.get();
    if (!group || !placer) continue;
    Transform* t = group->transform();
    // Compared with the pose at build time, so a prop moved by hand or by PlacePropsAlongRoad gets
    // its new pose written, while an unmoved one keeps the authored numbers.
    if (!Exactly(built.position, t->position()) || !Exactly(built.rotation, t->rotation())) {
      props[i].position = t->position();
      props[i].rotation = t->eulerAngles();
    }
    // The list is rebuilt from the placer's present children, so removed pieces vanish and new
    // ones are added. They are described with an empty holder, because a piece belongs to its prop
    // and not to one of the track holders.
    props[i].placedObjects.clear();
    for (Transform* piece : placer->transform()->children())
      props[i].placedObjects.push_back(Describe(scene.bakedProps, piece, ""));
  }
  return props;
}

}  // namespace Quorvel::Crestrun
