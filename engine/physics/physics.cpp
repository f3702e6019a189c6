/*
 * Answers ray casts and sphere overlaps against the Bullet world and changes its collision
 * filters, settings and pre-step hooks. The ray queries all go through Cast, which brings the
 * world up to date, gathers the hits that pass the filters, sorts them by distance and returns one
 * or all. OverlapSphere uses a temporary probe object instead. The state lives in the World
 * singleton, so a setting changed here applies to all callers.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.inc"
#include "engine/physics/mesh_shape.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"

namespace engine {

RigidBody* RayHit::rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }
Transform* RayHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

constexpr float kMaxRayLength = 1e6f;  // metres; longer rays lose precision in the broadphase

// Gathers all accepted hits instead of the nearest. Returning m_closestHitFraction unchanged keeps
// Bullet from shortening the ray, so colliders behind the first hit are still reported, in no
// particular order.
struct RayHits : btCollisionWorld::RayResultCallback {
  const World* world;
  int32_t mask;
  bool hitTriggers;
  const RigidBody* ignore = nullptr;
  std::vector<std::pair<float, RayHit>> hits;  // (fraction, hit)

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const auto* tag = static_cast<const ObjectTag*>(r.m_collisionObject->getUserPointer());
    if (!tag) return m_closestHitFraction;
    // For an object with a body the index is the child of its compound shape and selects the
    // collider. Without a body it can be a triangle number, so -1 is passed instead.
    Collider* c = world->ColliderOf(r.m_collisionObject, tag->body ? index : -1);
    if (!c) return m_closestHitFraction;
    if (tag->body && tag->body->members.empty()) return m_closestHitFraction;
    if (!LayerSet::Contains(mask, c->sceneObject()->layer())) return m_closestHitFraction;
    if (c->isTrigger() && !hitTriggers) return m_closestHitFraction;
    if (ignore && c->attachedRigidBody() == ignore) return m_closestHitFraction;
    RayHit h;
    h.collider = c;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A near-zero normal is kept as it is, because normalising it would divide by almost zero.
    h.normal = FromBt(n.fuzzyZero() ? n : n.normalized());
    auto* mesh = dynamic_cast<MeshShape*>(c);
    // Only a non-convex mesh without a body reports a triangle. Elsewhere the index means
    // something else or nothing, so it becomes -1.
    h.triangleIndex = (!tag->body && mesh && !mesh->convex()) ? index : -1;
    hits.emplace_back(r.m_hitFraction, h);
    return m_closestHitFraction;
  }
};

std::vector<RayHit> Cast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layers,
                         TriggerQuery triggers, const RigidBody* ignore, bool firstOnly) {
  World& w = World::Get();
  std::vector<RayHit> out;
  Vector3 dir = direction.normalized();
  // A normalised direction has squared length 1, so 0.5 separates it from a zero vector. The
  // negated comparison also rejects a NaN distance, and one NaN or infinite coordinate makes the
  // whole sum non-finite.
  if (dir.sqrMagnitude() < 0.5f || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) return out;
  // While inPreStep is set, the ray tests the world as it stands.
  if (!w.inPreStep) w.Prepare();
  float length = std::min(maxDistance, kMaxRayLength);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayHits cb;
  cb.world = &w;
  cb.mask = layers;
  // With an ignored body, UseGlobal leaves triggers out whatever the world's setting; only Collide
  // includes them.
  cb.hitTriggers =
      triggers == TriggerQuery::Collide || (triggers == TriggerQuery::UseGlobal && w.queriesHitTriggers && !ignore);
  cb.ignore = ignore;
  w.world()->rayTest(from, to, cb);
  // Must precede the loop, since firstOnly takes the front element as the nearest hit.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [fraction, hit] : cb.hits) {
    // Fractions refer to the clamped length: with maxDistance 50, a fraction of 0.25 is 12.5
    // metres. An infinite maxDistance is measured against kMaxRayLength.
    hit.distance = fraction * length;
    hit.point = origin + dir * hit.distance;
    out.push_back(hit);
    if (firstOnly) break;
  }
  return out;
}

}  // namespace

Vector3 Physics::gravity() { return World::Get().gravity; }
void Physics::SetGravity(const Vector3& g) { World::Get().gravity = g; }
bool Physics::queriesHitTriggers() { return World::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { World::Get().queriesHitTriggers = value; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance, int32_t layers,
                      TriggerQuery triggers) {
  // On a miss the caller's hit is left untouched.
  auto hits = Cast(origin, direction, maxDistance, layers, triggers, nullptr, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layers,
                      TriggerQuery triggers) {
  RayHit hit;
  return Raycast(origin, direction, hit, maxDistance, layers, triggers);
}

std::vector<RayHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                        int32_t layers, TriggerQuery triggers) {
  return Cast(origin, direction, maxDistance, layers, triggers, nullptr, false);
}

bool Physics::RaycastIgnoring(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                              int32_t layers, const RigidBody* ignore) {
  // Triggers are never hit here. A null ignore excludes no body.
  auto hits = Cast(origin, direction, maxDistance, layers, TriggerQuery::Ignore, ignore, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int32_t layers,
                                              TriggerQuery triggers) {
  World& w = World::Get();
  std::vector<Collider*> out;
  if (!(radius > 0.0f)) return out;
  w.Prepare();
  btSphereShape sphere(radius);
  // The probe is never added to the world, and its user pointer stays null, which is how the
  // callback tells it from the other object.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  bool hitTriggers = triggers == TriggerQuery::Collide || (triggers == TriggerQuery::UseGlobal && w.queriesHitTriggers);
  struct Cb : btCollisionWorld::ContactResultCallback {
    World* w;
    std::vector<Collider*>* out;
    int32_t mask;
    bool hitTriggers;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
      // Bullet may pass the pair in either order, so the probe's side is worked out for each
      // contact.
      bool probeIsA = a->getCollisionObject()->getUserPointer() == nullptr;
      const btCollisionObjectWrapper* other = probeIsA ? b : a;
      int index = probeIsA ? indexB : indexA;
      // A positive distance is a gap: Bullet also reports points that are close but not touching.
      if (cp.getDistance() > 0) return 0;
      Collider* c = w->ColliderOf(other->getCollisionObject(), index);
      if (!c || !LayerSet::Contains(mask, c->sceneObject()->layer())) return 0;
      if (c->isTrigger() && !hitTriggers) return 0;
      // One collider can yield several contact points but is listed once.
      if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  } cb;
  cb.w = &w;
  cb.out = &out;
  cb.mask = layers;
  cb.hitTriggers = hitTriggers;
  w.world()->contactTest(&probe, cb);
  return out;
}

// Each layer has a 32-bit row with one bit per other layer, so numbers outside 0 to 31 are
// ignored. Both directions are written to keep the matrix symmetric: for layers 3 and 5, bit 5 of
// row 3 and bit 3 of row 5.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  World& w = World::Get();
  auto set = [&](int a, int b) {
    if (ignore)
      w.ignoreMatrix[a] |= 1u << b;
    else
      w.ignoreMatrix[a] &= ~(1u << b);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  w.MarkFilterDirty();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !World::Get().LayersCollide(layerA, layerB); }

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) return;
  uint64_t ia = a->GetInstanceID(), ib = b->GetInstanceID();
  // The smaller id goes first, so ids 9 and 4 give the key (4, 9) in either argument order, and a
  // pair can be cleared with its colliders swapped.
  std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
  auto& pairs = World::Get().ignoredPairs;
  if (ignore)
    pairs.insert(key);
  else
    pairs.erase(key);
  World::Get().MarkFilterDirty();
}

void Physics::Simulate(float dt) { World::Get().Simulate(dt); }
void Physics::SyncTransforms() { World::Get().Prepare(); }
int Physics::bodyCount() { return World::Get().bodyCount(); }

// The returned id is the only handle for removing the hook. Whatever fn captures by reference must
// outlive its registration.
uint64_t Physics::AddPreStepHook(std::function<void(float)> fn) {
  World& w = World::Get();
  uint64_t id = ++w.nextHookId;
  w.preStepHooks.emplace_back(id, std::move(fn));
  return id;
}

void Physics::RemovePreStepHook(uint64_t id) {
  // An unknown or already removed id matches nothing and changes nothing.
  std::erase_if(World::Get().preStepHooks, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
