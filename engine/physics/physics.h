#pragma once
// Physics: the world settings and queries. The world steps once per fixed step (after every
// OnPhysicsStep) and then delivers trigger and collision callbacks, each pair once per step, to
// the enabled scripts on each collider's object and, when different, on its body's object.
// A pair needs a rigid body: a trigger fires against any body, a collision needs a non-kinematic
// one. Stay callbacks pause while every body of the pair sleeps. When a collider is disabled,
// deactivated or destroyed mid-contact, the collider that remains receives the exit; the one
// leaving does not, since its scripts are stopping.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/vector3.h"

namespace engine {

class Collider;
class RigidBody;
class Transform;

enum class TriggerQuery { UseGlobal, Ignore, Collide };

struct RayHit {
  Vector3 point;          // world space, metres
  Vector3 normal;         // world space, unit
  float distance = 0.0f;  // metres from the ray's origin
  Collider* collider = nullptr;
  int triangleIndex = -1;  // triangle of a non-convex mesh collider, else -1
  Vector2 barycentricCoordinate;
  RigidBody* rigidBody() const;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr int32_t AllLayers = -1;
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = 1e30f;

  // Metres per second squared; default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether queries hit trigger colliders by default (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // First hit along the ray within maxDistance on layers in layers; false when nothing is hit.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance = Infinity,
                      int32_t layers = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int32_t layers = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                                        int32_t layers = DefaultRaycastLayers,
                                        TriggerQuery triggers = TriggerQuery::UseGlobal);
  // Colliders whose shapes overlap the sphere.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int32_t layers = AllLayers,
                                              TriggerQuery triggers = TriggerQuery::UseGlobal);

  // The layer collision matrix: colliders on layers a and b neither collide nor trigger each
  // other while ignored. Symmetric; everything collides by default.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Stops (or restarts) collisions between two particular colliders.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

  // Advances the world by dt seconds now; the runtime does this every fixed step, and tests or
  // tools may call it to simulate without a frame.
  static void Simulate(float dt);
  // Pushes every transform change to the bodies at once (queries do this themselves).
  static void SyncTransforms();
  // Number of simulated (non-static) bodies, for diagnostics.
  static int bodyCount();

  // Like Raycast, but skips every collider of `ignore` (a vehicle's own body) and all triggers.
  static bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                              int32_t layers, const RigidBody* ignore);
  // Runs fn(dt) inside every step, after the world took the transforms' changes and before it
  // integrates: the place for modules (vehicles) that apply forces from their own queries.
  // Hooks survive Runtime::Reset.
  static uint64_t AddPreStepHook(std::function<void(float dt)> fn);
  static void RemovePreStepHook(uint64_t id);
};

}  // namespace engine
