/*
 * Lines a road path with flag pairs, win and lose colliders and randomly scattered obstacles, and
 * stands most of them on the ground with downward rays. The four OnPath methods share one pattern:
 * show only the holder being filled, destroy its old children, spawn along the path, then show
 * every holder again. Hiding the others keeps their objects out of the ground rays. The
 * single-obstacle calls skip that pattern and add to what is already there. CastDown leaves its
 * result in m_raycastHit, which the two raycast helpers read straight afterwards.
 */
#include "game/terrain/enviroment_placer.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/path/path_component.h"
#include "engine/physics/collider.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"

using engine::Log;
using engine::Random;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kRayLift = 10.0f;          // metres above the object where the ground ray starts
constexpr float kRayLength = 10000.0f;     // metres
constexpr float kSinkIntoGround = 0.175f;  // metres below the hit point

// The walk starts at t itself, so a collider on the root object counts as within it, and a null t
// gives false.
bool IsWithin(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

// The length is not restored: (0.6, 0.8, 0) comes back as (0.6, 0, 0), so normalise the result
// where a unit vector is needed.
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

}  // namespace

// Distance from the path's centre to one side, as a multiple of the minimum road width: width 8
// with factor 0.5 gives 4.
float EnviromentPlacer::SideOffset(float factor) const {
  if (!roadSettings) {
    Log::Error("EnviromentPlacer: no road settings; side offsets are 0");
    return 0.0f;
  }
  return roadSettings->roadWidthMin * factor;
}

// Null means that nothing was spawned, so callers test the result before moving it.
Transform* EnviromentPlacer::Spawn(const engine::TemplateRef& ref, Transform* holder) {
  const engine::Template* t = ref.get();
  if (!t) {
    Log::Error("EnviromentPlacer: no template named '" + ref.name + "'");
    return nullptr;
  }
  SceneObject* go = engine::Spawn(*t, holder);
  return go ? go->transform() : nullptr;
}

// Sets all four holders on every call and does not remember their earlier state. Holders that are
// not assigned are skipped.
void EnviromentPlacer::SetHoldersActive(bool flags, bool colliders, bool minor, bool outer) {
  if (Transform* h = FlagsHolder.get()) h->sceneObject()->SetShown(flags);
  if (Transform* h = CollidersHolder.get()) h->sceneObject()->SetShown(colliders);
  if (Transform* h = MinorObstaclesHolder.get()) h->sceneObject()->SetShown(minor);
  if (Transform* h = OuterObstaclesHolder.get()) h->sceneObject()->SetShown(outer);
}

// Takes the first hit, in the order RaycastAll returns them, that does not belong to trans. On
// false, m_raycastHit still holds an older hit and must not be read.
bool EnviromentPlacer::CastDown(Transform& trans) {
  m_ray = engine::Ray(trans.position() + Vector3(0.0f, kRayLift, 0.0f), Vector3::down());
  // The object's own colliders are not the ground it should stand on.
  for (const engine::RayHit& hit :
       engine::Physics::RaycastAll(m_ray.origin, m_ray.direction, kRayLength, engine::Physics::DefaultRaycastLayers)) {
    if (hit.collider && IsWithin(hit.collider->transform(), trans)) continue;
    m_raycastHit = hit;
    return true;
  }
  return false;
}

// Without a hit the object stays where the caller put it. With ground at height 2 it ends at
// 1.825.
void EnviromentPlacer::SetObjectViaRaycast(Transform& trans, bool setTransUp) {
  if (!CastDown(trans)) return;
  trans.SetPosition(m_raycastHit.point - Vector3(0.0f, kSinkIntoGround, 0.0f));
  if (setTransUp) trans.SetUp(m_raycastHit.normal);
}

// Also tilts trans itself on a hit; on a miss it returns world up and leaves the rotation alone.
Vector3 EnviromentPlacer::GetTransformUpViaRaycast(Transform& trans) {
  if (!CastDown(trans)) return Vector3::up();
  trans.SetUp(m_raycastHit.normal);
  return m_raycastHit.normal;
}

// Both flags look along the road and inwards. With the road running along +z, s = +x and w = 4,
// flag a stands at x = -4 facing (0.707, 0, 0.707) and flag b at x = 4 facing (-0.707, 0, 0.707).
void EnviromentPlacer::PlaceFlagPair(const engine::TemplateRef& ref, float d) {
  const engine::VertexPath& path = PathComponent->path();
  Vector3 dir = path.GetDirectionAtDistance(d);
  Vector3 n = path.GetNormalAtDistance(d);
  Vector3 s = SetFlagsWorldRight ? Vector3(1, 0, 0) : Flat(n);
  Vector3 h = Flat(dir);
  const float w = SideOffset(Flags_OffsetFromPointCenter);
  const Vector3 point = path.GetPointAtDistance(d);
  const Vector3 lift(0.0f, RaycastYOffset, 0.0f);
  Transform* a = Spawn(ref, FlagsHolder.get());
  Transform* b = Spawn(ref, FlagsHolder.get());
  if (a) {
    a->SetPosition(point - s * w + lift);
    a->SetForward((h + s).normalized());
    SetObjectViaRaycast(*a, false);
    Flags.emplace_back(a);
  }
  if (b) {
    b->SetPosition(point + s * w + lift);
    b->SetForward((h - s).normalized());
    SetObjectViaRaycast(*b, false);
    Flags.emplace_back(b);
  }
}

void EnviromentPlacer::SetFlagsOnPath() {
  SetHoldersActive(true, false, false, false);
  DestroyFlags();
  if (!PathComponent) {
    Log::Error("EnviromentPlacer: no path component; no flags placed");
  } else {
    const float length = PathComponent->path().length();
    float d = length * Flags_PctEnd;
    const float stop = length * Flags_PctStart;
    PlaceFlagPair(FinishFlagTemplate, d);
    // A spacing of 0 or less would never bring d down to stop, so the loop runs only for a
    // positive one.
    if (Flags_DistanceBetween > 0.0f) {
      // Works back from the finish. With length 100, end 0.9, start 0.2 and spacing 20, the finish
      // pair is at 90 and regular pairs at 70, 50 and 30; 10 is past the stop at 20.
      for (d -= Flags_DistanceBetween; d > stop; d -= Flags_DistanceBetween) PlaceFlagPair(RegularFlagTemplate, d);
    } else {
      Log::Error("EnviromentPlacer: Flags_DistanceBetween must be greater than 0; only the finish flags were placed");
    }
  }
  SetHoldersActive(true, true, true, true);
}

void EnviromentPlacer::SetCollidersOnPath() {
  SetHoldersActive(false, true, false, false);
  DestroyColliders();
  if (!PathComponent) {
    Log::Error("EnviromentPlacer: no path component; no colliders placed");
    // The early return has to show the holders again, since they were hidden at the top.
    SetHoldersActive(true, true, true, true);
    return;
  }
  const engine::VertexPath& path = PathComponent->path();
  const float length = path.length();
  // Placed by path fraction, with no ground ray, and not added to Colliders. DestroyColliders
  // still removes it because it is a child of the holder.
  if (Transform* win = Spawn(WinColliderTemplate, CollidersHolder.get())) {
    win->SetPosition(path.GetPointAtTime(Colliders_WinPosPct));
    // Faces along the path's normal, whereas the lose colliders below face along its direction.
    win->SetForward(Flat(path.GetNormal(Colliders_WinPosPct)));
  }
  if (Colliders_DistanceBetween > 0.0f) {
    const float w = SideOffset(Colliders_OffsetFromPointCenter);
    const Vector3 lift(0.0f, RaycastYOffset, 0.0f);
    // The start itself is excluded: length 200, range 0 to 1 and spacing 50 give pairs at 200,
    // 150, 100 and 50.
    for (float d = length * Colliders_PctEnd; d > length * Colliders_PctStart; d -= Colliders_DistanceBetween) {
      Vector3 h = Flat(path.GetDirectionAtDistance(d));
      Vector3 s = SetCollidersWorldRight ? Vector3(1, 0, 0) : Flat(path.GetNormalAtDistance(d));
      const Vector3 point = path.GetPointAtDistance(d);
      Transform* a = Spawn(LoseColliderTemplate, CollidersHolder.get());
      Transform* b = Spawn(LoseColliderTemplate, CollidersHolder.get());
      for (auto [t, side] : {std::pair{a, -1.0f}, std::pair{b, 1.0f}}) {
        if (!t) continue;
        t->SetPosition(point + s * (side * w) + lift);
        t->SetForward(h.normalized());
        SetObjectViaRaycast(*t, false);
        Colliders.emplace_back(t);
      }
    }
  } else if (Colliders_PctEnd > Colliders_PctStart) {
    // Reported only when there is a stretch to fill; an empty range places no lose colliders and
    // logs nothing.
    Log::Error("EnviromentPlacer: Colliders_DistanceBetween must be greater than 0; only the win collider was placed");
  }
  SetHoldersActive(true, true, true, true);
}

void EnviromentPlacer::SetMinorObstaclesOnPath() {
  SetHoldersActive(false, false, true, false);
  DestroyMinorObstacles();
  for (const LevelGen_ObjectTemplateData& record : MObstacles_TemplatesToUse) SetSingleObstacle(record, false, false);
  SetHoldersActive(true, true, true, true);
}

void EnviromentPlacer::SetOuterObstaclesOnPath() {
  SetHoldersActive(false, false, false, true);
  DestroyOuterObstacles();
  for (const LevelGen_ObjectTemplateData& record : OObstacles_TemplatesToUse) SetSingleObstacle(record, true, false);
  SetHoldersActive(true, true, true, true);
}

void EnviromentPlacer::SetMinorObstacle() {
  if (MObstacles_TemplatesToUse.empty()) return;
  // The clamped index is stored back, and the outer version uses the same field: 7 with three
  // templates becomes 2 and stays 2.
  ObstacleSpawnIndex = std::clamp(ObstacleSpawnIndex, 0, static_cast<int>(MObstacles_TemplatesToUse.size()) - 1);
  SetSingleObstacle(MObstacles_TemplatesToUse[static_cast<size_t>(ObstacleSpawnIndex)], false, true);
}

void EnviromentPlacer::SetOuterObstacle() {
  if (OObstacles_TemplatesToUse.empty()) return;
  ObstacleSpawnIndex = std::clamp(ObstacleSpawnIndex, 0, static_cast<int>(OObstacles_TemplatesToUse.size()) - 1);
  SetSingleObstacle(OObstacles_TemplatesToUse[static_cast<size_t>(ObstacleSpawnIndex)], true, true);
}

void EnviromentPlacer::SetSingleObstacle(const LevelGen_ObjectTemplateData& obstacle, bool isOuter,
                                         bool calledFromSingle) {
  m_currentSuccessChance = obstacle.BaselineSuccessPct;
  // Both limits must be positive so that every step moves d forward; written as a negated test, it
  // rejects NaN too.
  if (!(obstacle.DistanceBetweenMin > 0.0f) || !(obstacle.DistanceBetweenMax > 0.0f)) {
    Log::Error("ERROR: You must enter a value for DistanceBetweenMin/Max greater than 0!");
    return;
  }
  std::vector<engine::Ref<SceneObject>> spawned;
  if (!PathComponent) {
    Log::Error("EnviromentPlacer: no path component; no obstacles placed");
    m_singleObstaclesLists.push_back(std::move(spawned));
    return;
  }
  const engine::VertexPath& path = PathComponent->path();
  const float length = path.length();
  Transform* holder = isOuter ? OuterObstaclesHolder.get() : MinorObstaclesHolder.get();
  std::vector<engine::Ref<Transform>>& placed = isOuter ? OuterObstacles : MinorObstacles;
  const engine::Template* t = obstacle.Template.get();
  // Logged once, before the loop, which then runs without placing anything.
  if (!t) Log::Error("EnviromentPlacer: no template named '" + obstacle.Template.name + "'");
  for (float d = length * obstacle.PctPathStart; d <= length * obstacle.PctPathEnd;) {
    float r = Random::value();
    if (m_currentSuccessChance >= r) {
      Vector3 n = path.GetNormalAtDistance(d);
      SceneObject* go = t ? engine::Spawn(*t, holder) : nullptr;
      // Side, offset, scale and yaw are drawn before go is tested, so a failed spawn uses up the
      // same draws here as a successful one. Reordering these draws changes the layout a given
      // seed produces.
      float side = Random::Range(0, 2) == 1 ? -1.0f : 1.0f;
      float offset = Random::Range(obstacle.OffsetFromCenterMin, obstacle.OffsetFromCenterMax);
      float scale = 1.0f;
      bool scaled = false;
      // A fixed scale wins over the random range; if both random limits are 0 the template's own
      // scale is kept.
      if (obstacle.FixedScaleMod) {
        scale = obstacle.ScaleModFixed;
        scaled = true;
      } else if (obstacle.ScaleRandomMin != 0.0f || obstacle.ScaleRandomMax != 0.0f) {
        scale = Random::Range(obstacle.ScaleRandomMin, obstacle.ScaleRandomMax);
        scaled = true;
      }
      float yaw = obstacle.Rotation;
      if (!obstacle.FixedRotation) {
        // Both limits at 0 mean no range was given, so a whole number of degrees is drawn from the
        // full circle.
        if (obstacle.RotationRandomMin == 0.0f && obstacle.RotationRandomMax == 0.0f)
          yaw = static_cast<float>(Random::Range(0, 360));
        else
          yaw = Random::Range(obstacle.RotationRandomMin, obstacle.RotationRandomMax);
      }
      if (go) {
        Transform* trans = go->transform();
        // The position must be set before the rays below, because they start from it.
        trans->SetPosition(path.GetPointAtDistance(d) + n * (side * offset) + Vector3(0.0f, RaycastYOffset, 0.0f));
        Vector3 up = obstacle.DontOrientUpViaNormal ? Vector3::up() : GetTransformUpViaRaycast(*trans);
        trans->SetUp(up);
        // Multiplies the template's scale: 2 with a factor of 1.5 becomes 3.
        if (scaled) trans->SetLocalScale(trans->localScale() * scale);
        SetObjectViaRaycast(*trans, false);
        // Turned last and about its own up axis, so the yaw keeps the tilt set above.
        trans->Rotate(Vector3::up(), yaw, engine::Space::Self);
        placed.emplace_back(trans);
        // Only single placements are recorded for DeleteLastSingleObstacleList to take back.
        if (calledFromSingle) spawned.emplace_back(go);
      }
      m_currentSuccessChance = obstacle.BaselineSuccessPct;
    } else {
      m_currentSuccessChance += obstacle.AddedPctOnFail;
    }
    d += Random::Range(obstacle.DistanceBetweenMin, obstacle.DistanceBetweenMax);
  }
  m_singleObstaclesLists.push_back(std::move(spawned));
}

// Removes the newest list's objects, hiding each before Destroy so that ground rays later in the
// frame miss it.
void EnviromentPlacer::DeleteLastSingleObstacleList() {
  if (m_singleObstaclesLists.empty()) return;
  for (const engine::Ref<SceneObject>& ref : m_singleObstaclesLists.back())
    if (SceneObject* go = ref.get()) {
      go->SetShown(false);
      engine::Object::Destroy(go);
    }
  m_singleObstaclesLists.pop_back();
}

// Clears everything under the holder, including children that list does not contain. The children
// are copied out first so that removing them cannot disturb the indexing. A null holder still
// empties the list.
void EnviromentPlacer::DestroyChildren(Transform* holder, std::vector<engine::Ref<Transform>>& list) {
  if (holder) {
    std::vector<SceneObject*> children;
    children.reserve(static_cast<size_t>(holder->childCount()));
    for (int i = 0; i < holder->childCount(); ++i) children.push_back(holder->GetChild(i)->sceneObject());
    // Taken out of the ground rays at once: a placement that follows in the same frame must not
    // stand its new objects on the ones going away.
    for (SceneObject* child : children) {
      child->SetShown(false);
      engine::Object::Destroy(child);
    }
  }
  list.clear();
}

void EnviromentPlacer::DestroyFlags() { DestroyChildren(FlagsHolder.get(), Flags); }
void EnviromentPlacer::DestroyColliders() { DestroyChildren(CollidersHolder.get(), Colliders); }
void EnviromentPlacer::DestroyMinorObstacles() { DestroyChildren(MinorObstaclesHolder.get(), MinorObstacles); }
void EnviromentPlacer::DestroyOuterObstacles() { DestroyChildren(OuterObstaclesHolder.get(), OuterObstacles); }

// Hides all holders so that objects land on the ground and not on each other. Heights come from
// the hit point, so repeating this over unchanged ground does not sink them further. Children of
// CollidersHolder are not moved.
void EnviromentPlacer::ResetEverythingViaRaycast() {
  SetHoldersActive(false, false, false, false);
  for (Transform* holder : {OuterObstaclesHolder.get(), MinorObstaclesHolder.get(), FlagsHolder.get()}) {
    if (!holder) continue;
    for (int i = 0; i < holder->childCount(); ++i) SetObjectViaRaycast(*holder->GetChild(i), false);
  }
  SetHoldersActive(true, true, true, true);
}
