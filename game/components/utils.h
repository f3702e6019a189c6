#pragma once
// Utils: static helpers of the placers, the segment chain and the motion components: spawning a
// template under a parent, symmetric random offsets, sampling a polyline of points, random picks
// from integer sets and clearing lists of spawned components, and switching the renderers and
// materials of an object tree (those are defined with the render module, in utils_render.cpp).
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/vector3.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

class Utils {
 public:
  // Float draw in [-mod, mod].
  static float RandomMod(float mod);
  static engine::Vector3 RandomModVector(const engine::Vector3& vector);

  // A copy of the template (from the object pool when _pool), made a child of `parent` at local
  // origin with no local rotation.
  static engine::SceneObject* SpawnObject(const engine::Template& original, engine::Transform* parent, bool _pool);

  // factor (clamped to [0, 1]) spread evenly over the point indices, not over the length.
  // An empty list gives the origin with a logged error.
  static engine::Vector3 GetPositionOnPointList(const std::vector<engine::Vector3>& pointList, float factor);
  // The nearest point; of equally near points the last one. The origin for an empty list.
  static engine::Vector3 GetClosestPosition(const std::vector<engine::Vector3>& pointList,
                                            const engine::Vector3& point);
  // newPosCount points evenly spaced in index from the first to the last input point; empty for
  // newPosCount <= 0 or an empty input; a count of 1 gives the first point.
  static std::vector<engine::Vector3> DistributeAlongPath(const std::vector<engine::Vector3>& orgList, int newPosCount);

  // setSize distinct integers of 0 .. groupSize-1 in draw order; setSize is capped at groupSize.
  static std::vector<int> GetRandomIntSetFromIntGroup(int setSize, int groupSize);
  // A random element of the list without the first occurrence of `exclude`. When nothing is left
  // to draw from, `exclude` is returned with a logged error.
  static int GetRandomIntWithExclusion(const std::vector<int>& list, int exclude);
  static std::vector<int> CreateIntList(int count);

  // Enables or disables every mesh renderer of the object and its descendants.
  static void SetVisible(engine::SceneObject* _object, bool on);
  // One new copy of _mat becomes the shared material of every mesh renderer of the tree.
  static void SetMat(engine::SceneObject* _object, const std::shared_ptr<engine::Material>& _mat);
  // Every renderer's own material instance takes _mat's values.
  static void SetMatOffline(engine::SceneObject* _object, const std::shared_ptr<engine::Material>& _mat);
  // r exactly 0 or 1: SetMat with that end; otherwise one new copy of _mat1 with its main colour
  // blended towards _mat2's by r.
  static void SetMatLerp(engine::SceneObject* _object, const std::shared_ptr<engine::Material>& _mat1,
                         const std::shared_ptr<engine::Material>& _mat2, float r);
  // The alpha of every renderer's own material instance; red, green and blue kept.
  static void SetMatAlpha(engine::SceneObject* _object, float a);
  // The ratio of the on-screen heights of one world unit at distances d1 and d2 along the
  // camera's forward direction.
  static float GetCamDistSizeMod(const engine::Camera& cam, float d1, float d2);

  // Destroys at once every present entry's object (removeGO) or only the component, then clears
  // the list. Entries are component pointers or Refs; a missing list logs "ListData is Null".
  template <class E>
  static void DespawnList(std::vector<E>* ListToClear, bool removeGO) {
    if (!ListToClear) {
      engine::Log::Error("ListData is Null");
      return;
    }
    // Weak handles first: destroying one entry's object may take another entry with it.
    std::vector<engine::Ref<engine::Component>> entries;
    for (auto& entry : *ListToClear) {
      engine::Component* c = entry;
      entries.emplace_back(c);
    }
    for (auto& ref : entries) {
      engine::Component* c = ref.get();
      if (!c) continue;
      if (removeGO)
        engine::Object::DestroyNow(c->sceneObject());
      else
        engine::Object::DestroyNow(c);
    }
    ListToClear->clear();
  }
};
