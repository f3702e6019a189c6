#pragma once
// SnakePlacer: a physical chain of sections lined up from a head body along ConnectionVector.
// Each section gets a rigid body, is jointed to the one before and follows it on a leash
// (SnakeSection); an optional tail body closes the chain. SetTransformOnPath puts any object on
// the chain by a fraction of its length.
#include <memory>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/runtime/object.h"
#include "engine/runtime/transform.h"
#include "game/placers/object_placer_base.h"

namespace engine {
class SceneObject;
class Material;
class RigidBody;
}  // namespace engine

class SnakePlacer : public ObjectPlacerBase {
 public:
  float SectionSize = 1.0f;      // factor on each section's local scale
  float SectionInterval = 1.0f;  // metres between sections
  engine::Ref<engine::RigidBody> Head;
  engine::Ref<engine::RigidBody> Tail;
  engine::Vector3 ConnectionVector{0, 0, 1};  // chain direction in the placer's frame
  int SectionCount = 0;
  float SectionMaxAngle = 60.0f;  // degrees; kept for authored data
  float HeadInterval = 0.0f;      // metres between head and first section
  float TailInterval = 0.0f;      // metres between last section and tail
  std::vector<engine::Ref<engine::SceneObject>> sectionList;
  std::shared_ptr<engine::Material> SectionMat;
  std::shared_ptr<engine::Material> TailMat;
  std::shared_ptr<engine::Material> HeadMat;
  std::vector<engine::Ref<engine::Transform>> jointTransformList;

  void PlaceObjects() override;
  // Puts target on the chain at fraction r of it: 0 the first section, 1 the last (r is clamped
  // to that range).
  void SetTransformOnPath(engine::Transform* target, float r);

 private:
  engine::Quaternion origRot;
};
