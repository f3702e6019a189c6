/*
 * Owns the scene objects and drives their lives: Register and OnComponentAttached enter them,
 * WakeAndEnable brings their components up, Step runs one frame and DestroyNow tears them down.
 * The shared state sits in one State reached through S(). Hooks may call back into Runtime at
 * almost any point, so lists are copied, swapped out or walked by index, and flags are set before
 * the hook they guard. Delayed destroys, and scene loads asked for during a frame, wait until its
 * OnLateFrame pass is over.
 */
#include "engine/runtime/runtime.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

struct Hook {
  Runtime::HookId id;
  int order;
  std::function<void()> fn;
};

// Holds the handle rather than the object, so one destroyed earlier by another route is simply
// skipped when its time comes.
struct Delayed {
  std::shared_ptr<ObjectHandle> handle;
  double due;  // Time::preciseTime at which it is destroyed
};

struct State {
  std::unique_ptr<Scene> active;
  Scene persistent;
  // Owns the registered objects, each keyed by its own address, so erasing the key frees the
  // object.
  std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects;
  // Slots of destroyed scripts are nulled and stay until CompactScripts, so indices hold while a
  // pass walks the list.
  std::vector<Script*> scripts;
  // Scripts that may start at the next start pass. One that is not running then leaves the list
  // and comes back when it is enabled, so scripts on hidden objects cost the pass nothing.
  std::vector<Ref<Script>> pendingStart;
  uint64_t attachCount = 0;
  // Components whose OnCreate and OnEnabled wait for the outermost batch to end.
  std::vector<Ref<Component>> batchQueue;
  int batchDepth = 0;
  std::vector<std::shared_ptr<ObjectHandle>> pendingDestroy;
  std::vector<Delayed> delayed;
  std::string pendingScene;
  bool hasPendingScene = false;
  std::map<FramePhase, std::vector<Hook>> hooks;
  std::vector<std::pair<Runtime::HookId, std::function<void(bool)>>> resetHooks;
  Runtime::HookId nextHookId = 0;
  bool inFrame = false;
  // Scaled time not yet used up by fixed steps, carried from frame to frame.
  float fixedAccumulator = 0.0f;
  uint64_t structureVersion = 1;
  Channel<Script*> scriptStopped;
  Channel<Component*> componentDestroying;

  State() {
    active = std::make_unique<Scene>();
    active->m_name = "Untitled";
    persistent.m_name = "KeepAcrossLoads";
  }
};

// Built on first use, so code that runs during static initialization can already register hooks.
State& S() {
  static State state;
  return state;
}

void RunHooks(FramePhase phase) {
  auto it = S().hooks.find(phase);
  if (it == S().hooks.end()) return;
  // Copy: a hook may add or remove hooks.
  std::vector<Hook> hooks = it->second;
  // A hook removed by an earlier one in this pass still runs this once, and one added waits for
  // the next run of the phase.
  for (const Hook& h : hooks) h.fn();
}

// OnCreate needs only a shown object, so a disabled script still gets it; OnEnabled also needs the
// script enabled, which OnEnableIfNeeded checks.
void WakeAndEnable(Component* c) {
  if (!c->HooksAllowed() || c->isDestroying()) return;
  SceneObject* go = c->sceneObject();
  if (!go->shownInTree()) return;
  if (!c->awoken()) {
    Runtime::OnAwake(c);
    // OnCreate may have hidden the object; OnEnabled then comes when it is shown again.
    if (c->isDestroying() || !go->shownInTree()) return;
  }
  Runtime::OnEnableIfNeeded(c);
}

void DisableHook(Component* c) { Runtime::OnDisableIfNeeded(c); }

// Lists parents before their children, an order DestroyNow relies on when it frees them.
void CollectSubtree(SceneObject* go, std::vector<SceneObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectSubtree(c->sceneObject(), out);
}

void RefreshActive(SceneObject* go, bool parentActive, std::vector<SceneObject*>& turnedOn,
                   std::vector<SceneObject*>& turnedOff);

// Finds the list through the current parent and scene, so call it before changing either. It
// leaves m_parent as it was.
void RemoveFromParentList(Transform* t) {
  if (Transform* p = t->parent()) {
    auto& list = const_cast<std::vector<Transform*>&>(p->children());
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
  } else {
    auto& roots = Runtime::SceneRoots(t->sceneObject()->scene());
    roots.erase(std::remove(roots.begin(), roots.end(), t), roots.end());
  }
}

void DoSceneLoad(const std::string& name);

}  // namespace

// Private helpers reachable from the anonymous namespace through these static members.
void Runtime::OnAwake(Component* c) {
  c->m_awoken = true;
  c->OnCreate();
}

// m_enableCalled pairs each OnEnabled with one OnDisabled. It is set before the hook runs, so a
// hook that leads back here does not get a second call.
void Runtime::OnEnableIfNeeded(Component* c) {
  if (c->m_enableCalled || !c->isRunning() || !c->HooksAllowed()) return;
  c->m_enableCalled = true;
  // A script that left the start queue while hidden or disabled rejoins it here; m_startQueued
  // keeps it from being listed twice.
  if (auto* b = ComponentAs<Script>(c); b && !b->m_started && !b->m_startQueued) {
    b->m_startQueued = true;
    S().pendingStart.emplace_back(b);
  }
  c->OnEnabled();
}

void Runtime::OnDisableIfNeeded(Component* c) {
  if (!c->m_enableCalled) return;
  c->m_enableCalled = false;
  c->OnDisabled();
  if (auto* b = dynamic_cast<Script*>(c)) S().scriptStopped.Raise(b);
}

namespace {

// Only updates flags and notes what changed; ApplyTransitions runs the hooks afterwards, so they
// see the whole tree in its new state.
void RefreshActive(SceneObject* go, bool parentActive, std::vector<SceneObject*>& turnedOn,
                   std::vector<SceneObject*>& turnedOff) {
  bool now = parentActive && go->shownSelf();
  if (now != go->shownInTree()) {
    Runtime::SetActiveFlag(go, now);
    (now ? turnedOn : turnedOff).push_back(go);
  }
  for (Transform* c : go->transform()->children()) RefreshActive(c->sceneObject(), now, turnedOn, turnedOff);
}

// Everything turned off is told before anything is turned on. During a batch OnDisabled still runs
// at once, while waking is queued. The index loops allow for hooks that add components to the
// object being walked.
void ApplyTransitions(const std::vector<SceneObject*>& turnedOn, const std::vector<SceneObject*>& turnedOff) {
  for (SceneObject* go : turnedOff)
    for (size_t i = 0; i < go->components().size(); ++i) DisableHook(go->components()[i].get());
  for (SceneObject* go : turnedOn) {
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (S().batchDepth > 0)
        S().batchQueue.emplace_back(c);
      else
        WakeAndEnable(c);
    }
  }
}

void DoSceneLoad(const std::string& name) {
  State& s = S();
  auto scene = std::make_unique<Scene>();
  scene->m_name = name;
  auto names = Scenes::registeredScenes();
  auto it = std::find(names.begin(), names.end(), name);
  // The index is the position among the registered scenes, or -1 for a name that is not
  // registered.
  scene->m_buildIndex = it == names.end() ? -1 : static_cast<int>(it - names.begin());
  // The new scene is active before the old one is torn down, so that objects created by destroy
  // hooks during the unload join it instead of the scene being freed.
  std::unique_ptr<Scene> old = std::exchange(s.active, std::move(scene));
  old->m_loaded = false;
  // Copied because DestroyNow takes each root out of the scene's own list.
  std::vector<Transform*> roots = old->m_roots;
  for (Transform* r : roots) Runtime::DestroyNow(r->sceneObject());
  Runtime::TouchStructure();
  Runtime::BuildActiveScene(name);
  Scenes::sceneLoaded().Raise(*s.active);
}

}  // namespace

void Runtime::SetActiveFlag(SceneObject* go, bool active) { go->m_shownInTree = active; }

// A null scene stands for the active one.
std::vector<Transform*>& Runtime::SceneRoots(Scene* scene) { return scene ? scene->m_roots : S().active->m_roots; }

Scene& Runtime::ActiveScene() { return *S().active; }
Scene& Runtime::PersistentScene() { return S().persistent; }

Channel<Script*>& Runtime::scriptStopped() { return S().scriptStopped; }
Channel<Component*>& Runtime::componentDestroying() { return S().componentDestroying; }

bool Runtime::isInFrame() { return S().inFrame; }
uint64_t Runtime::structureVersion() { return S().structureVersion; }
void Runtime::TouchStructure() { ++S().structureVersion; }
int Runtime::liveObjectCount() { return static_cast<int>(S().objects.size()); }

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> fn, int order) {
  HookId id = ++S().nextHookId;
  auto& list = S().hooks[phase];
  list.push_back({id, order, std::move(fn)});
  // Hooks of equal order keep the order they were added in: with 0 and 10 present, another 0 goes
  // between them.
  std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return id;
}

// Phase hooks and reset hooks draw ids from one counter, so an id fits only one of the two kinds.
// An unknown id changes nothing.
void Runtime::RemoveHook(HookId id) {
  for (auto& [phase, list] : S().hooks)
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; }), list.end());
  auto& rh = S().resetHooks;
  rh.erase(std::remove_if(rh.begin(), rh.end(), [id](const auto& h) { return h.first == id; }), rh.end());
}

Runtime::HookId Runtime::AddResetHook(std::function<void(bool)> fn) {
  HookId id = ++S().nextHookId;
  S().resetHooks.emplace_back(id, std::move(fn));
  return id;
}

// Takes ownership of go, whose transform must already exist. The object joins its parent's scene,
// or the active one as a root, and its shown flag is set without running hooks.
void Runtime::Register(SceneObject* go, Transform* parent) {
  State& s = S();
  ++s.structureVersion;
  s.objects.emplace(go, std::unique_ptr<SceneObject>(go));
  Transform* t = go->transform();
  if (parent) {
    SceneObject* pgo = parent->sceneObject();
    go->m_scene = pgo->m_scene;
    t->m_parent = parent;
    parent->m_children.push_back(t);
    go->m_shownInTree = pgo->shownInTree() && go->shownSelf();
  } else {
    go->m_scene = s.active.get();
    s.active->m_roots.push_back(t);
    go->m_shownInTree = go->shownSelf();
  }
}

namespace {
void SetSceneRecursive(SceneObject* go, Scene* scene) {
  Runtime::AssignScene(go, scene);
  for (Transform* c : go->transform()->children()) SetSceneRecursive(c->sceneObject(), scene);
}
}  // namespace

void Runtime::AssignScene(SceneObject* go, Scene* scene) { go->m_scene = scene; }

void Runtime::Reparent(Transform* t, Transform* newParent) {
  TouchStructure();
  SceneObject* go = t->sceneObject();
  RemoveFromParentList(t);
  t->m_parent = newParent;
  if (newParent) {
    newParent->m_children.push_back(t);
    // Crossing into a parent's scene takes the whole subtree along; an object detached to the root
    // level stays in the scene it was in.
    if (newParent->sceneObject()->scene() != go->scene()) SetSceneRecursive(go, newParent->sceneObject()->scene());
  } else {
    SceneRoots(go->scene()).push_back(t);
  }
  std::vector<SceneObject*> on, off;
  // A root is treated as if its parent were shown.
  RefreshActive(go, newParent ? newParent->sceneObject()->shownInTree() : true, on, off);
  ApplyTransitions(on, off);
}

void Runtime::OnComponentAttached(Component* c) {
  State& s = S();
  ++s.structureVersion;
  if (auto* b = dynamic_cast<Script*>(c)) {
    b->m_registryIndex = static_cast<int>(s.scripts.size());
    b->m_attachOrder = ++s.attachCount;
    s.scripts.push_back(b);
    // Queued even if it cannot run yet: the start pass drops it then, and OnEnableIfNeeded queues
    // it again.
    b->m_startQueued = true;
    s.pendingStart.emplace_back(b);
  }
  if (s.batchDepth > 0) {
    s.batchQueue.emplace_back(c);
    return;
  }
  WakeAndEnable(c);
}

void Runtime::BeginBatch() { ++S().batchDepth; }

void Runtime::EndBatch() {
  State& s = S();
  // Only the outermost end flushes: going from 2 to 1 returns, from 1 to 0 goes on. An end without
  // a begin is ignored.
  if (s.batchDepth == 0 || --s.batchDepth > 0) return;
  // Hooks may add components, which queue again only if a new batch opens.
  std::vector<Ref<Component>> queue;
  queue.swap(s.batchQueue);
  for (auto& ref : queue)
    if (Component* c = ref.get()) WakeAndEnable(c);
}

void Runtime::SetShown(SceneObject* go, bool active) {
  if (go->m_shownSelf == active) return;
  go->m_shownSelf = active;
  TouchStructure();
  Transform* p = go->transform()->parent();
  std::vector<SceneObject*> on, off;
  // Under a hidden parent only m_shownSelf changes: shownInTree stays false, so no hooks run.
  RefreshActive(go, p ? p->sceneObject()->shownInTree() : true, on, off);
  ApplyTransitions(on, off);
}

void Runtime::SetScriptEnabled(Script* b, bool enabled) {
  if (b->m_enabled == enabled) return;
  // Set before the hooks, since OnEnableIfNeeded asks isRunning(), which reads this flag.
  b->m_enabled = enabled;
  TouchStructure();
  if (enabled)
    WakeAndEnable(b);
  else
    DisableHook(b);
}

// The delay counts scaled time: asked at 10 with a delay of 2.5, the object is due at 12.5, and
// not while timeScale is 0.
void Runtime::DestroyLater(Object* obj, float delay) {
  if (!obj) return;
  if (delay <= 0.0f)
    S().pendingDestroy.push_back(obj->handle());
  else
    S().delayed.push_back({obj->handle(), Time::preciseTime + delay});
}

void Runtime::Unregister(Component* c) {
  State& s = S();
  c->m_handle->target = nullptr;
  if (auto* b = dynamic_cast<Script*>(c); b && b->m_registryIndex >= 0) {
    // Nulled rather than erased, because a pass may be walking the list and the other scripts hold
    // their own indices.
    s.scripts[static_cast<size_t>(b->m_registryIndex)] = nullptr;
    b->m_registryIndex = -1;
  }
}

// Works in stages over the whole subtree: mark, OnDisabled, OnDestroyed, componentDestroying, then
// detach and free. Each stage ends before the next begins, so hooks and listeners can still reach
// the other dying objects. A repeated call on an object already marked returns at once.
void Runtime::DestroyNow(Object* obj) {
  if (!obj || obj->m_destroying) return;
  State& s = S();
  ++s.structureVersion;
  // Also counted once the objects are gone, for queries made by the destroy hooks.
  struct Touch {
    ~Touch() { Runtime::TouchStructure(); }
  } touchOnExit;
  if (auto* go = dynamic_cast<SceneObject*>(obj)) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(go, subtree);
    // Marking everything first makes a hook's nested destroy of any of these a no-op and keeps
    // WakeAndEnable from waking their components.
    for (SceneObject* g : subtree) {
      g->m_destroying = true;
      for (auto& c : g->m_components) c->m_destroying = true;
    }
    for (SceneObject* g : subtree)
      for (size_t i = 0; i < g->m_components.size(); ++i) DisableHook(g->m_components[i].get());
    for (SceneObject* g : subtree)
      for (size_t i = 0; i < g->m_components.size(); ++i) {
        Component* c = g->m_components[i].get();
        // A component that did not get OnCreate gets no OnDestroyed either.
        if (c->m_awoken && c->HooksAllowed()) c->OnDestroyed();
      }
    // Objects a destroy hook created under a dying parent go with it rather than keep a freed one.
    std::vector<SceneObject*> grown;
    CollectSubtree(go, grown);
    for (SceneObject* g : grown)
      if (!g->m_destroying) DestroyNow(g);
    for (SceneObject* g : subtree)
      for (size_t i = 0; i < g->m_components.size(); ++i) s.componentDestroying.Raise(g->m_components[i].get());
    RemoveFromParentList(go->transform());
    go->transform()->m_parent = nullptr;
    // The list has parents first, so walking it backwards frees children before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      SceneObject* g = *it;
      for (auto& c : g->m_components) Unregister(c.get());
      g->m_handle->target = nullptr;
      s.objects.erase(g);  // frees g and its components
    }
    return;
  }
  auto* c = dynamic_cast<Component*>(obj);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroying the transform component is not permitted; destroy the game object instead.");
    return;
  }
  c->m_destroying = true;
  DisableHook(c);
  if (c->m_awoken && c->HooksAllowed()) c->OnDestroyed();
  s.componentDestroying.Raise(c);
  Unregister(c);
  auto& list = c->m_sceneObject->m_components;
  // Searched only now because the hooks above may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

// Moves the whole tree: a call on a child takes its root and all of the root's descendants along.
void Runtime::MakePersistent(SceneObject* go) {
  SceneObject* root = go->transform()->root()->sceneObject();
  if (root->scene() == &S().persistent) return;
  TouchStructure();
  RemoveFromParentList(root->transform());
  SetSceneRecursive(root, &S().persistent);
  S().persistent.m_roots.push_back(root->transform());
}

void Runtime::RequestSceneLoad(const std::string& name) {
  if (!S().inFrame) {
    DoSceneLoad(name);
    return;
  }
  // A later request in the same frame replaces this one.
  S().pendingScene = name;
  S().hasPendingScene = true;
}

// Goes depth first, parents before children, through the active scene and then the persistent one.
// A visit that returns false ends the whole walk.
void Runtime::ForEachObjectInSceneOrder(const std::function<bool(SceneObject*)>& visit) {
  std::function<bool(Transform*)> walk = [&](Transform* t) {
    if (!visit(t->sceneObject())) return false;
    for (size_t i = 0; i < t->children().size(); ++i)
      if (!walk(t->children()[i])) return false;
    return true;
  };
  for (Scene* scene : {S().active.get(), &S().persistent})
    for (size_t i = 0; i < scene->m_roots.size(); ++i)
      if (!walk(scene->m_roots[i])) return;
}

namespace {

void FlushDestroys() {
  State& s = S();
  // Destroy hooks may queue further destroys, so this repeats until none are due. After 64 rounds
  // the rest wait for the next flush.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<std::shared_ptr<ObjectHandle>> now;
    now.swap(s.pendingDestroy);
    for (size_t i = 0; i < s.delayed.size();) {
      if (Time::Reached(Time::preciseTime, s.delayed[i].due)) {
        now.push_back(s.delayed[i].handle);
        s.delayed.erase(s.delayed.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (now.empty()) return;
    for (auto& h : now)
      if (h->target) Runtime::DestroyNow(h->target);
  }
}

// Closes the gaps while keeping the order: A, null, C becomes A, C, and the index of C goes from 2
// to 1. It must not run during a walk of the list.
void CompactScripts() {
  State& s = S();
  size_t w = 0;
  for (size_t r = 0; r < s.scripts.size(); ++r) {
    if (!s.scripts[r]) continue;
    s.scripts[w] = s.scripts[r];
    Runtime::SetRegistryIndex(s.scripts[w], static_cast<int>(w));
    ++w;
  }
  s.scripts.resize(w);
}

// Scripts attached during the walk are reached too but skipped, as they have not started. A script
// that leaves a hook at its default is called once, which sets its bit, and is passed over from
// then on.
template <class F>
void ForEachRunnable(unsigned char hook, F&& f) {
  State& s = S();
  for (size_t i = 0; i < s.scripts.size(); ++i) {
    Script* b = s.scripts[i];
    if (!b || (Runtime::DefaultHooks(b) & hook) || !b->started() || b->isDestroying() || !b->isRunning() ||
        !b->HooksAllowed())
      continue;
    f(b);
  }
}

}  // namespace

void Runtime::SetRegistryIndex(Script* b, int index) { b->m_registryIndex = index; }
unsigned char Runtime::DefaultHooks(const Script* b) { return b->m_defaultHooks; }

void Runtime::RunStartPass() {
  State& s = S();
  if (s.pendingStart.empty()) return;
  std::vector<Ref<Script>> pending;
  pending.swap(s.pendingStart);
  // A script queued again when it was enabled keeps its place by when it was attached.
  auto order = [](const Ref<Script>& r) { return r.get() ? r.get()->m_attachOrder : 0; };
  // Destroyed scripts sort as 0, ahead of live ones, whose numbers start at 1, and are skipped
  // below.
  std::stable_sort(pending.begin(), pending.end(),
                   [&](const Ref<Script>& x, const Ref<Script>& y) { return order(x) < order(y); });
  // Scripts queued during this pass (attached or enabled by a first frame) wait for the next.
  for (auto& ref : pending) {
    Script* b = ref.get();
    if (!b) continue;
    // Cleared before the checks; if it stayed set, a script that cannot run now would not be
    // queued again when enabled.
    b->m_startQueued = false;
    if (b->m_started) continue;
    if (b->m_awoken && b->isRunning() && b->HooksAllowed() && !b->isDestroying()) {
      b->m_started = true;
      b->OnFirstFrame();
    }
    // Otherwise enabling it queues it again.
  }
}

void Runtime::Step(float dt) {
  State& s = S();
  if (dt < 0) dt = 0;
  s.inFrame = true;
  Time::frameCount++;
  Time::unscaledDeltaTime = dt;
  // The cap applies before the scale: a dt of 0.5 with a cap of 0.1 and a scale of 2 gives 0.2.
  // The unscaled clock takes the full 0.5.
  Time::deltaTime = std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
  // One clock for every timer, summed in double so that hours of frames do not drift.
  Time::preciseTime += Time::deltaTime;
  Time::preciseUnscaledTime += dt;
  Time::time = static_cast<float>(Time::preciseTime);
  Time::unscaledTime = static_cast<float>(Time::preciseUnscaledTime);

  RunHooks(FramePhase::InputPoll);

  const float frameDelta = Time::deltaTime;
  s.fixedAccumulator += frameDelta;
  int steps = 0;
  // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
  // margin lets a step run when rounding left the sum just short, which can push the remainder
  // slightly below zero; it is put back to zero after the loop.
  while (Time::fixedDeltaTime > 0 && s.fixedAccumulator + 1e-6f >= Time::fixedDeltaTime) {
    if (steps >= Time::maximumFixedStepsPerFrame) {
      s.fixedAccumulator = 0.0f;  // drop what the cap could not run rather than spiral
      break;
    }
    ++steps;
    s.fixedAccumulator -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedTimeStep = true;
    // Code in a fixed step reads the step length from deltaTime; the frame's own value is put back
    // after each step.
    Time::deltaTime = Time::fixedDeltaTime;
    ForEachRunnable(Script::kDefaultOnPhysicsStep, [](Script* b) { b->OnPhysicsStep(); });
    RunHooks(FramePhase::FixedSimulate);
    RunHooks(FramePhase::FixedAfter);
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
  }
  if (s.fixedAccumulator < 0) s.fixedAccumulator = 0;

  // Scripts started here get OnFrame in this same frame, but their first OnPhysicsStep in a later
  // one, as the fixed steps are already done.
  RunStartPass();
  ForEachRunnable(Script::kDefaultOnFrame, [](Script* b) { b->OnFrame(); });
  RunHooks(FramePhase::Routines);
  RunHooks(FramePhase::Continuations);
  RunHooks(FramePhase::Tweens);
  ForEachRunnable(Script::kDefaultOnLateFrame, [](Script* b) { b->OnLateFrame(); });

  FlushDestroys();
  if (s.hasPendingScene) {
    // Cleared before the load, so a request made by the load's own hooks stays pending for the
    // next frame. The name is copied because such a request overwrites pendingScene.
    s.hasPendingScene = false;
    std::string name = s.pendingScene;
    DoSceneLoad(name);
    // Destroys queued while the scenes were changing take effect before the frame is drawn.
    FlushDestroys();
  }
  CompactScripts();
  RunHooks(FramePhase::Render);
  s.inFrame = false;
}

// Counts unscaled time, so a timeScale of 0 does not hold it up: 1 second at a dt of 0.25 takes
// four steps. dt must be above zero for the clock to advance.
void Runtime::RunFor(float seconds, float dt) {
  float start = Time::unscaledTime;
  while (Time::unscaledTime - start + 1e-6f < seconds) Step(dt);
}

// Tests pred before the first step, so a condition that already holds costs no frame.
bool Runtime::RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
  float start = Time::unscaledTime;
  while (!pred()) {
    if (Time::unscaledTime - start >= maxSeconds) return pred();
    Step(dt);
  }
  return true;
}

void Runtime::BuildActiveScene(const std::string& name) {
  ConstructionBatch batch;
  Scenes::RunRecipe(name);
}

// Returns to an empty untitled scene and a fresh clock. Reset hooks run twice, with true before
// the teardown and false after it; these and the phase hooks stay registered.
void Runtime::Reset(bool authoring) {
  State& s = S();
  for (auto& [id, fn] : std::vector(s.resetHooks)) fn(true);
  // Destroy hooks may create objects; those are destroyed too, with their own hooks.
  for (int round = 0; round < 64 && (s.active->rootCount() > 0 || s.persistent.rootCount() > 0); ++round)
    for (Scene* scene : {s.active.get(), &s.persistent}) {
      std::vector<Transform*> roots = scene->m_roots;
      for (Transform* r : roots) DestroyNow(r->sceneObject());
    }
  // Objects left after the last round are freed here without their destroy hooks.
  s.objects.clear();
  s.active = std::make_unique<Scene>();
  s.active->m_name = "Untitled";
  s.persistent.m_roots.clear();
  s.scripts.clear();
  s.pendingStart.clear();
  s.batchQueue.clear();
  s.batchDepth = 0;
  s.pendingDestroy.clear();
  s.delayed.clear();
  s.hasPendingScene = false;
  s.fixedAccumulator = 0.0f;
  s.inFrame = false;
  // Counts on rather than starting over, so query answers cached before the reset do not pass as
  // current.
  ++s.structureVersion;
  Time::ResetClock();
  App::isPlaying = !authoring;
  App::targetFrameRate = -1;
  App::quitRequested = false;
  LayerSet::ResetNames();
  for (auto& [id, fn] : std::vector(s.resetHooks)) fn(false);
}

}  // namespace engine
