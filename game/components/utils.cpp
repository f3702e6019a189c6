/*
 * Static helpers for random offsets, spawning, point lists and integer sets, which keep no state
 * between calls and return their lists by value. Spawning goes through ObjectPool or straight to
 * the engine, and both ways end with the same placement under the parent. The path lookups share
 * one step that blends two neighbouring points by a fractional index, so each segment counts the
 * same however long it is.
 */
#include "game/components/utils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/components/object_pool.h"

namespace math = engine::math;
using engine::Vector3;

float Utils::RandomMod(float mod) { return engine::Random::Range(-mod, mod); }

Vector3 Utils::RandomModVector(const Vector3& vector) {
  // Separate statements fix the order of the draws as x, y, z; as function arguments their order
  // would be unspecified, and the same seed could give different vectors.
  const float x = RandomMod(vector.x);
  const float y = RandomMod(vector.y);
  const float z = RandomMod(vector.z);
  return {x, y, z};
}

engine::SceneObject* Utils::SpawnObject(const engine::Template& original, engine::Transform* parent, bool _pool) {
  engine::SceneObject* go = _pool ? ObjectPool::Spawn(original, Vector3::zero(), engine::Quaternion::identity())
                                  : engine::Spawn(original, Vector3::zero(), engine::Quaternion::identity());
  if (!go) {
    engine::Log::Error("Utils::SpawnObject::" + original.name + "::template could not be built");
    return nullptr;
  }
  // Local values stay the template's, so a copy under a scaled parent scales with it.
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPositionAndRotation(Vector3::zero(), engine::Quaternion::identity());
  return go;
}

namespace {
// Needs a non-empty list and s from 0 to the last index. For s = 2.25 it blends points 2 and 3
// with weight 0.25; at the last index both ends are the same point.
Vector3 AtIndexParameter(const std::vector<Vector3>& points, float s) {
  const int a = math::FloorToInt(s);
  const int b = std::min(math::CeilToInt(s), static_cast<int>(points.size()) - 1);
  return Vector3::Lerp(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)], s - static_cast<float>(a));
}
}  // namespace

Vector3 Utils::GetPositionOnPointList(const std::vector<Vector3>& pointList, float factor) {
  if (pointList.empty()) {
    engine::Log::Error("Utils::GetPositionOnPointList::empty point list");
    return Vector3::zero();
  }
  // With four points, factor 0.5 gives 1.5, half way between points 1 and 2.
  const float t = math::Clamp01(factor) * static_cast<float>(pointList.size() - 1);
  return AtIndexParameter(pointList, t);
}

Vector3 Utils::GetClosestPosition(const std::vector<Vector3>& pointList, const Vector3& point) {
  Vector3 best;
  float bestDistance = math::Infinity;
  for (const Vector3& p : pointList) {
    const float d = Vector3::Distance(p, point);
    // On equal distances the later point wins. An empty list leaves best as constructed, without a
    // log entry.
    if (d <= bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

std::vector<Vector3> Utils::DistributeAlongPath(const std::vector<Vector3>& orgList, int newPosCount) {
  std::vector<Vector3> out;
  if (newPosCount <= 0 || orgList.empty()) return out;
  if (newPosCount == 1) {
    // One point has no spacing to divide by; the start of the path is the natural choice.
    out.push_back(orgList.front());
    return out;
  }
  const float last = static_cast<float>(orgList.size() - 1);
  for (int i = 0; i < newPosCount; ++i) {
    // Dividing first makes the fraction exactly 1 for the last i, so the path's end is always hit.
    // Four points spread to three give s = 0, 1.5 and 3.
    const float s = static_cast<float>(i) / static_cast<float>(newPosCount - 1) * last;
    out.push_back(AtIndexParameter(orgList, s));
  }
  return out;
}

std::vector<int> Utils::GetRandomIntSetFromIntGroup(int setSize, int groupSize) {
  std::vector<int> pool = CreateIntList(groupSize);
  std::vector<int> result;
  if (setSize > groupSize) {
    engine::Log::Error("Utils::GetRandomIntSetFromIntGroup::set larger than group");
    // Without this cut the pool would run empty and the draw below would index into nothing.
    setSize = groupSize;
  }
  for (int i = 0; i < setSize; ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(pool.size()));
    result.push_back(pool[static_cast<size_t>(index)]);
    // Removing the drawn number keeps the results distinct: from 0, 1, 2, 3, index 1 draws 1, and
    // index 1 again then draws 2.
    pool.erase(pool.begin() + index);
  }
  return result;
}

int Utils::GetRandomIntWithExclusion(const std::vector<int>& list, int exclude) {
  // Works on a copy, so the caller's list stays whole. Values should be distinct, since one
  // occurrence of exclude is removed.
  std::vector<int> copy = list;
  auto it = std::find(copy.begin(), copy.end(), exclude);
  if (it != copy.end()) copy.erase(it);
  if (copy.empty()) {
    engine::Log::Error("Utils::GetRandomIntWithExclusion::nothing left to draw");
    // Callers can get the excluded value back when the list is empty or holds nothing else.
    return exclude;
  }
  return copy[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(copy.size())))];
}

std::vector<int> Utils::CreateIntList(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(i);
  return out;
}
