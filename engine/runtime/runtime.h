#pragma once
// Runtime: owns every scene and object, and runs frames. Runtime::Step(dt) runs exactly one
// frame (frame.h lists its order), so tests and the built-in driver are deterministic.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/channel.h"
#include "engine/runtime/frame.h"

namespace engine {

class Object;
class SceneObject;
class Component;
class Script;
class Transform;
class Scene;

class Runtime {
 public:
  // Destroys every object and scene, resets time, layers, and every module that registered a
  // reset hook. With authoring = true the runtime runs in authoring mode (App::isPlaying
  // false). Tests call it in their fixtures.
  static void Reset(bool authoring = false);

  // Runs one frame of `unscaledDeltaTime` seconds.
  static void Step(float unscaledDeltaTime);
  // Steps frames of dt until `seconds` of unscaled time have passed.
  static void RunFor(float seconds, float dt = 1.0f / 60.0f);
  // Steps until pred() holds or maxSeconds pass; returns whether pred held.
  static bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt = 1.0f / 60.0f);

  // Module hooks at fixed points of the frame; they survive Reset.
  using HookId = uint64_t;
  static HookId AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
  static void RemoveHook(HookId id);
  // Called by Reset before objects are destroyed (`before` true) and after.
  static HookId AddResetHook(std::function<void(bool before)> fn);

  // Raised when a script stops being active and enabled, or is destroyed (routines stop).
  static Channel<Script*>& scriptStopped();
  // Raised for every component being destroyed, after its OnDestroyed and while it still exists
  // (the flows it owns are cancelled here).
  static Channel<Component*>& componentDestroying();

  // Scene ordering: roots in order, children depth-first; persistent objects last.
  static void ForEachObjectInSceneOrder(const std::function<bool(SceneObject*)>& visit);
  static std::vector<Transform*>& SceneRoots(Scene* scene);

  // Groups OnCreate/OnEnabled of objects created inside until the outermost EndBatch.
  static void BeginBatch();
  static void EndBatch();

  // Internal entry points used by SceneObject, Transform, Object and Scenes.
  static void Register(SceneObject* go, Transform* parent);
  static void Reparent(Transform* t, Transform* newParent);
  static void OnComponentAttached(Component* c);
  static void SetShown(SceneObject* go, bool active);
  static void SetScriptEnabled(Script* b, bool enabled);
  static void DestroyLater(Object* obj, float delay);
  static void DestroyNow(Object* obj);
  static void MakePersistent(SceneObject* go);
  static void RequestSceneLoad(const std::string& name);
  static bool isInFrame();
  static int liveObjectCount();
  // Counts changes that can alter what a type query finds (objects and components added or
  // destroyed, activation, enabling, reparenting, sibling order, scene loads). Queries cache their
  // answer against it.
  static uint64_t structureVersion();
  static void TouchStructure();
  static Scene& ActiveScene();
  static Scene& PersistentScene();

  // Internal steps of the lifecycle, used by the runtime's own files only.
  static void OnAwake(Component* c);
  static void OnEnableIfNeeded(Component* c);
  static void OnDisableIfNeeded(Component* c);
  static void SetActiveFlag(SceneObject* go, bool active);
  static void AssignScene(SceneObject* go, Scene* scene);
  static void Unregister(Component* c);
  static void SetRegistryIndex(Script* b, int index);
  static unsigned char DefaultHooks(const Script* b);
  static void RunStartPass();
  static void BuildActiveScene(const std::string& name);
};

// RAII form of BeginBatch/EndBatch.
struct ConstructionBatch {
  ConstructionBatch() { Runtime::BeginBatch(); }
  ~ConstructionBatch() { Runtime::EndBatch(); }
  ConstructionBatch(const ConstructionBatch&) = delete;
  ConstructionBatch& operator=(const ConstructionBatch&) = delete;
};

}  // namespace engine
