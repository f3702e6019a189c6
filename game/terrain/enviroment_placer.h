#pragma once
// EnviromentPlacer: furnishes a shaped track. Flags along both road edges with a finish pair at
// the end, a win collider across the finish and lose colliders along the edges, and minor and
// outer obstacles scattered along the path by a chance that grows with every failed try. Every
// object comes from a template under one of four holders and is dropped onto the ground by a
// downward ray.
#include <memory>
#include <vector>

#include "engine/core/ray.h"
#include "engine/core/vector3.h"
#include "engine/physics/physics.h"
#include "engine/reflect/references.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/terrain/layer_map_settings.h"
#include "game/terrain/level_gen_object_template_data.h"

namespace engine {
class SceneObject;
class PathComponent;
class Transform;
}  // namespace engine

class EnviromentPlacer : public engine::Script {
 public:
  bool executeAlways() const override { return true; }

  // "Spawnables"
  engine::TemplateRef RegularFlagTemplate;
  engine::TemplateRef FinishFlagTemplate;
  engine::TemplateRef LoseColliderTemplate;
  engine::TemplateRef WinColliderTemplate;
  // "References"
  engine::Ref<engine::Transform> FlagsHolder;
  engine::Ref<engine::Transform> CollidersHolder;
  engine::Ref<engine::Transform> MinorObstaclesHolder;
  engine::Ref<engine::Transform> OuterObstaclesHolder;
  engine::Ref<engine::PathComponent> PathComponent;
  // The road the side offsets are measured on; the track builder shares the terrain
  // controller's.
  std::shared_ptr<const Quorvel::Crestrun::RoadSettings> roadSettings;
  // "Flags"
  float Flags_PctStart = 0.0f;  // 0 … 1: flags stop here
  float Flags_PctEnd = 0.0f;    // 0 … 1: the finish flags stand here
  bool SetFlagsWorldRight = false;
  float Flags_DistanceBetween = 0.0f;        // metres between pairs
  float Flags_OffsetFromPointCenter = 0.0f;  // side offset as a factor of the road's width
  float RaycastYOffset = 0.0f;               // metres above the path where objects are first put
  // "Colliders"
  float Colliders_WinPosPct = 0.0f;  // 0 … 1
  float Colliders_PctStart = 0.0f;   // 0 … 1: lose colliders stop before this
  float Colliders_PctEnd = 0.0f;     // 0 … 1: lose colliders start here
  bool SetCollidersWorldRight = false;
  float Colliders_DistanceBetween = 0.0f;
  float Colliders_OffsetFromPointCenter = 0.0f;
  // "Minor Obstacles" / "Outer Obstacles"
  std::vector<LevelGen_ObjectTemplateData> MObstacles_TemplatesToUse;
  std::vector<LevelGen_ObjectTemplateData> OObstacles_TemplatesToUse;

  std::vector<engine::Ref<engine::Transform>> Flags;
  std::vector<engine::Ref<engine::Transform>> Colliders;
  std::vector<engine::Ref<engine::Transform>> MinorObstacles;
  std::vector<engine::Ref<engine::Transform>> OuterObstacles;
  int ObstacleSpawnIndex = 0;

  void SetFlagsOnPath();
  void SetCollidersOnPath();
  void SetMinorObstaclesOnPath();
  void SetOuterObstaclesOnPath();
  void SetMinorObstacle();
  void SetOuterObstacle();
  void DestroyFlags();
  void DestroyColliders();
  void DestroyMinorObstacles();
  void DestroyOuterObstacles();
  void ResetEverythingViaRaycast();
  void DeleteLastSingleObstacleList();

  // One entry per obstacle run, newest last (undo history).
  const std::vector<std::vector<engine::Ref<engine::SceneObject>>>& singleObstaclesLists() const {
    return m_singleObstaclesLists;
  }
  float currentSuccessChance() const { return m_currentSuccessChance; }

 private:
  void SetSingleObstacle(const LevelGen_ObjectTemplateData& obstacle, bool isOuter, bool calledFromSingle);
  void SetObjectViaRaycast(engine::Transform& trans, bool setTransUp);
  engine::Vector3 GetTransformUpViaRaycast(engine::Transform& trans);
  // The ground under trans: the nearest hit of the downward ray that is not trans's own collider.
  bool CastDown(engine::Transform& trans);

  // Side offset in metres for a command's offset factor.
  float SideOffset(float factor) const;
  // One flag or collider pair at distance d; false when a template is missing.
  engine::Transform* Spawn(const engine::TemplateRef& ref, engine::Transform* holder);
  void SetHoldersActive(bool flags, bool colliders, bool minor, bool outer);
  void DestroyChildren(engine::Transform* holder, std::vector<engine::Ref<engine::Transform>>& list);
  void PlaceFlagPair(const engine::TemplateRef& ref, float d);

  float m_currentSuccessChance = 0.0f;
  engine::RayHit m_raycastHit;
  engine::Ray m_ray;
  std::vector<std::vector<engine::Ref<engine::SceneObject>>> m_singleObstaclesLists;
};
