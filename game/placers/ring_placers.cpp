/*
 * Three layouts share one pattern: clear the previous props, check the settings, then spawn props
 * under the placer's transform and position them. Unusable settings therefore leave the placer
 * empty rather than showing an old layout. Rings and lines derive their prop count from length
 * divided by spacing through CountOf, while spheres take Count directly from each record. A failed
 * spawn is skipped and leaves a gap, because positions come from the loop index.
 */
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/runtime/scene_object.h"
#include "game/components/utils.h"
#include "game/placers/line_placer.h"
#include "game/placers/placer_circular.h"
#include "game/placers/random_placer.h"
#include "game/placers/sphere_placer.h"

using engine::SceneObject;
namespace math = engine::math;
using engine::Quaternion;
using engine::Random;
using engine::Vector3;

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kGoldenAngle = 2.3999631f;  // radians
constexpr int kMaxCount = 1000000;

// floor(v) as a prop count: none for NaN or v < 1, and capped (with a warning) where authored
// values would ask for more props than a level can hold.
int CountOf(float v, const std::string& who) {
  // The negated test also rejects NaN, for which any comparison is false. The cap comes before
  // FloorToInt so that huge or infinite values never reach the integer conversion.
  if (!(v >= 1.0f)) return 0;
  if (v > static_cast<float>(kMaxCount)) {
    engine::Log::Warning(who + "::count capped at " + std::to_string(kMaxCount));
    return kMaxCount;
  }
  return math::FloorToInt(v);
}
}  // namespace

void PlacerCircular::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty() || Circles <= 0) return;
  if (!(Interval > 0)) {
    engine::Log::Warning("PlacerCircular::" + name() + "::Interval must be above 0");
    return;
  }
  // The dots are the placer's children, so the ring is laid out about their local origin and the
  // placer's own turn already carries its yaw: taking the placer's position and yaw once more
  // would build the ring at twice the placer's offset and start it at twice its yaw.
  for (int r = 0; r < Circles; ++r) {
    // One template per ring, in either selection mode.
    const engine::Template& t = PickTemplate(r);
    const float radius = StartRad + CircleInterval * static_cast<float>(r);
    // CoverPercent is a fraction of the full circle. With 1, radius 5 and Interval 2, the
    // circumference 31.4 gives 15.7, so 15 dots. A ring shorter than one Interval gets none.
    const int count = CountOf(CoverPercent * (radius * kTwoPi) / Interval, "PlacerCircular::" + name());
    for (int k = 0; k < count; ++k) {
      SceneObject* go = Utils::SpawnObject(t, transform(), false);
      if (!go) continue;
      go->SetShown(true);
      engine::Transform* tr = go->transform();
      tr->SetLocalRotation(Quaternion::identity());
      // StartAngle and AngleChangePerRing are in turns, so 0.25 adds 90 degrees. Dividing by count
      // rather than count - 1 keeps the last dot of a full ring off the first: 4 dots stand at 0,
      // 90, 180 and 270 degrees.
      const float angle = CoverPercent * 360.0f / static_cast<float>(count) * static_cast<float>(k) +
                          (StartAngle + AngleChangePerRing * static_cast<float>(r)) * 360.0f;
      tr->SetLocalPosition((Quaternion::AngleAxis(angle, Vector3::up()) * Vector3::forward()) * radius);
      if (RotateDots) {
        // Faces the dot away from the centre. This runs before the random offset, so jitter does
        // not tilt the facing.
        tr->SetForward(tr->position() - transform()->position());
        tr->Rotate(Vector3::up(), RotateDotAmount, engine::Space::Self);
      }
      if (TemplateSize.magnitude() > 0) tr->SetLocalScale(TemplateSize);
      const Vector3 u = Random::PointOnSphere();
      const float v = Random::value();
      // The random direction loses its y part, which keeps the dots in the plane of the ring.
      tr->SetLocalPosition(tr->localPosition() + Vector3{u.x, 0, u.z} * v * RandomRad);
    }
  }
}

void LinePlacer::PlaceObjects() {
  ClearObjects();
  engine::Transform* from = startPoint.get();
  engine::Transform* to = endPoint.get();
  if (!from || !to) {
    if (!TemplateList.empty()) engine::Log::Warning("LinePlacer::" + name() + "::start or end point missing");
    return;
  }
  if (TemplateList.empty()) return;
  if (!(spaceBetweenObj > 0)) {
    engine::Log::Warning("LinePlacer::" + name() + "::spaceBetweenObj must be above 0");
    return;
  }
  const Vector3 start = from->position();
  const Vector3 end = to->position();
  const float delta = PlaceRange.Delta();
  const int count = CountOf(Vector3::Distance(start, end) * delta / spaceBetweenObj, "LinePlacer::" + name());
  // Coinciding end points have distance 0 and stop here, so LookRotation below gets a real
  // direction.
  if (count <= 0) return;
  const Quaternion look = Quaternion::LookRotation(end - start, Vector3::up());
  float winding = 0.0f;
  for (int i = 0; i < count; ++i) {
    SceneObject* go = Utils::SpawnObject(PickTemplate(i), transform(), false);
    if (!go) continue;
    engine::Transform* tr = go->transform();
    // The range is split into count steps, and its far end stays free. A distance of 20, delta 0.5
    // and spacing 2 give 5 props; with min 0.25 they stand at fractions 0.25, 0.35, 0.45, 0.55 and
    // 0.65.
    tr->SetPosition(
        Vector3::Lerp(start, end, delta / static_cast<float>(count) * static_cast<float>(i) + PlaceRange.min));
    // Adding winding to the roll swings the up vector around the line, so the RotOffsetRad offset
    // spirals: RotOffsetAng 90 gives rolls of 0, 90, 180 and 270.
    const Quaternion q = Quaternion::Euler(look.eulerAngles() + Vector3{0, 0, winding});
    Vector3 v = (q * Vector3::up()) * RotOffsetRad;
    // The i + 1 makes the first prop use the second entry; three entries are taken in the order 1,
    // 2, 0.
    if (!OffSetList.empty()) v += OffSetList[static_cast<size_t>(i + 1) % OffSetList.size()];
    const float jx = Utils::RandomMod(MarginsMod.x);
    const float jy = Utils::RandomMod(MarginsMod.y);
    const float jz = Utils::RandomMod(MarginsMod.z);
    v += Vector3{jx, jy, jz};
    tr->SetPosition(tr->position() + tr->rotation() * v);
    winding += RotOffsetAng;
  }
}

void SpherePlacer::PlaceObjects() {
  ClearObjects();
  if (TemplateList.empty()) return;
  for (const SpherePlacerData& d : SphereDataList) {
    if (d.Count <= 0) continue;
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(d.Count));
    const float s = 2.0f / static_cast<float>(d.Count);
    for (int i = 0; i < d.Count; ++i) {
      // Heights are the middles of equal bands between -1 and 1, which cover equal areas of a
      // sphere. Count 4 gives s = 0.5 and y = -0.75, -0.25, 0.25, 0.75.
      const float y = s * static_cast<float>(i) - 1.0f + s / 2.0f;
      // Max stops a rounding error near the poles from putting a negative number under the root.
      const float rho = std::sqrt(math::Max(0.0f, 1.0f - y * y));
      const float phi = static_cast<float>(i) * kGoldenAngle;
      points.push_back(Vector3{std::cos(phi) * rho, y, std::sin(phi) * rho} * d.Rad);
    }
    for (const Vector3& point : points) {
      SceneObject* go = Utils::SpawnObject(GetTemplate(), transform(), false);
      if (!go) continue;
      engine::Transform* tr = go->transform();
      tr->SetLocalPosition(point);
      // Setting the position above discarded any offset made on creation, so the jitter is applied
      // again here. The facing below then uses the jittered position.
      if (auto* rp = go->Get<RandomPlacer>()) rp->Randomize();
      tr->SetLocalScale(tr->localScale() * d.SizeMod);
      if (d.RotToCenter) tr->SetForward(tr->position() - transform()->position());
    }
  }
}
