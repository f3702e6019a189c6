/*
 * Places an object in two stages: OnCreate raises it and schedules Settle, which drops it onto
 * whatever a downward ray hits.
 */
#include "game/terrain/orient_via_raycast_normal.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/tweens.h"

using engine::Vector3;

namespace {
constexpr float kLift = 50.0f;        // metres
constexpr float kSettleDelay = 0.1f;  // seconds, unscaled
constexpr float kRayStartBelow = 10.0f;
constexpr float kNormalRayLength = 1000.0f;  // metres
}  // namespace

void OrientViaRaycastNormal::OnCreate() {
  transform()->SetPosition(transform()->position() + Vector3(0.0f, kLift, 0.0f));
  // The object may be destroyed during the delay; the Ref then yields null and the callback does
  // nothing.
  engine::Ref<OrientViaRaycastNormal> self(this);
  engine::Tweens::After(
      kSettleDelay,
      [self] {
        if (OrientViaRaycastNormal* me = self.get()) me->Settle();
      },
      true);
}

void OrientViaRaycastNormal::Settle() {
  engine::RayHit hit;
  // With no movement in between, the ray starts 50 − 10 = 40 above the creation height.
  Vector3 origin = transform()->position() - Vector3(0.0f, kRayStartBelow, 0.0f);
  // On a miss the object keeps its raised position and orientation.
  if (!engine::Physics::Raycast(origin, Vector3::down(), hit, kNormalRayLength)) return;
  engine::Log::Info(hit.collider ? hit.collider->sceneObject()->name() : std::string());
  transform()->SetPosition(hit.point);
  transform()->SetUp(hit.normal);
}
