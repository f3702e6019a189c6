/*
 * Turns touches and injected pointer calls into handler events on scene objects. ProcessInput maps
 * each touch to PointerDown, PointerMove or PointerUp, which raycast the canvases, update what the
 * pointer is over and call handlers through Execute. The PointerEvent created by a down is kept in
 * shared state until the matching up, and carries the press target, drag target and click
 * eligibility between calls. Moves and ups for an id with no down are ignored.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <map>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct EventState {
  // Keyed by pointer id; an entry lives from PointerDown to PointerUp. A std::map keeps references
  // to an entry valid while other pointers are added or removed, which matters because handlers
  // run while such references are held.
  std::map<int, PointerEvent> pointers;
  Ref<SceneObject> selected;
  bool hooked = false;
};

EventState& S() {
  static EventState s;
  return s;
}

// A Script counts only while it is running; other components have no such state here and pass.
bool Receives(Component* c) {
  if (auto* b = dynamic_cast<Script*>(c)) return b->isRunning();
  return true;
}

PointerHandler* AsHandler(Component* c, PointerHook hook) {
  auto* h = dynamic_cast<PointerHandler*>(c);
  // Implementing the interface is not enough: the hook's bit must be listed too, otherwise the
  // search would stop at an empty default method.
  return h && (h->pointerHooks() & hook) ? h : nullptr;
}

// The first object from go upwards with an active component that answers hook.
SceneObject* HandlerOf(SceneObject* go, PointerHook hook) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->sceneObject()->components())
      if (AsHandler(c.get(), hook) && !c->isDestroying() && Receives(c.get())) return t->sceneObject();
  }
  return nullptr;
}

// Calls fn on every receiving component of go implementing I. Handlers may destroy objects or
// add components, so the list is snapshotted as weak references first.
template <class F>
void Execute(SceneObject* go, PointerHook hook, F fn) {
  if (!go) return;
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (AsHandler(c.get(), hook)) targets.emplace_back(c.get());
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    // Checked again right before each call, because an earlier handler in this loop may have
    // destroyed or disabled this component.
    if (!c || c->isDestroying() || !Receives(c)) continue;
    fn(*dynamic_cast<PointerHandler*>(c));
  }
}

// Returns the object whose components were called, or null when nothing from go upwards answers
// the hook.
template <class F>
SceneObject* ExecuteHierarchy(SceneObject* go, PointerHook hook, F fn) {
  SceneObject* h = HandlerOf(go, hook);
  Execute(h, hook, fn);
  return h;
}

SceneObject* TopHit(Vector2 p) {
  auto hits = PointerRouter::RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().sceneObject;
}

bool IsAncestorOrSelf(SceneObject* a, SceneObject* b) {  // a contains b
  for (Transform* t = b ? b->transform() : nullptr; t; t = t->parent())
    if (t->sceneObject() == a) return true;
  return false;
}

// Sends exit to the objects the pointer left and enter to the ones it entered, up to their
// common ancestor (entering a child keeps the parent entered).
void HandleEnterExit(PointerEvent& e, SceneObject* hit) {
  SceneObject* old = e.pointerEnter.get();
  if (old == hit) return;
  SceneObject* common = nullptr;
  for (Transform* t = old ? old->transform() : nullptr; t && hit; t = t->parent())
    if (IsAncestorOrSelf(t->sceneObject(), hit)) {
      common = t->sceneObject();
      break;
    }
  // Example: moving from button A to its sibling B under panel P makes P the common ancestor, so A
  // gets exit, B gets enter and P gets nothing. With a null hit there is no common ancestor, and
  // the old object and all its parents get exit.
  std::vector<Ref<SceneObject>> exits, enters;
  for (Transform* t = old ? old->transform() : nullptr; t && t->sceneObject() != common; t = t->parent())
    exits.emplace_back(t->sceneObject());
  for (Transform* t = hit ? hit->transform() : nullptr; t && t->sceneObject() != common; t = t->parent())
    enters.emplace_back(t->sceneObject());
  // Set before the handlers run, so the event they receive already names the new target.
  e.pointerEnter = hit;
  for (auto& r : exits) Execute(r.get(), kPointerExit, [&](PointerHandler& h) { h.OnPointerExit(e); });
  for (auto& r : enters) Execute(r.get(), kPointerEnter, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

}  // namespace

std::vector<PointerHit> PointerRouter::RaycastAll(Vector2 p) {
  std::vector<PointerHit> hits;
  int depth = 0;
  for (Canvas* canvas : UI::SortedCanvases()) {
    UI::ForEachGraphic(canvas, [&](const UI::GraphicVisit& v) {
      // Counted before the filters and across all canvases, so depth is the position in the whole
      // visit, not among the hits.
      ++depth;
      Graphic* g = v.graphic;
      if (!g->raycastTarget) return;
      if (v.clipped && !v.clip.Contains(p)) return;
      if (!FadeGroup::AllowsRaycasts(g->transform())) return;
      if (!g->Raycast(p)) return;
      hits.push_back({g, g->sceneObject(), canvas->sortingOrder, depth});
    });
  }
  std::stable_sort(hits.begin(), hits.end(), [](const PointerHit& a, const PointerHit& b) {
    // Canvas order wins over depth: a hit with order 1 and depth 2 comes before one with order 0
    // and depth 9.
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return hits;
}

bool PointerRouter::IsPointerOverUI(Vector2 p) { return !RaycastAll(p).empty(); }

// Entries exist only while a pointer is down, so an unpressed pointer gives false.
bool PointerRouter::IsPointerOverSceneObject(int pointerId) {
  auto it = S().pointers.find(pointerId);
  return it != S().pointers.end() && it->second.pointerEnter.get() != nullptr;
}

SceneObject* PointerRouter::currentSelectedSceneObject() { return S().selected.get(); }

void PointerRouter::SetSelectedSceneObject(SceneObject* go) { S().selected = go; }

void PointerRouter::PointerDown(Vector2 position, int pointerId) {
  EnsureHooks();
  if (!enabled) return;
  EventState& s = S();
  // A second down for an id still held first ends the old press at its last position, so its
  // handlers get their up before the entry is reset.
  if (s.pointers.count(pointerId)) PointerUp(s.pointers[pointerId].position, pointerId);
  PointerEvent& e = s.pointers[pointerId];
  e = PointerEvent{};
  e.pointerId = pointerId;
  e.position = e.pressPosition = position;
  e.pressTime = Time::unscaledTime;
  // Canvases are updated before the raycast that depends on them.
  UI::UpdateCanvases();
  SceneObject* hit = TopHit(position);
  HandleEnterExit(e, hit);
  e.eligibleForClick = true;
  e.rawPointerPress = hit;
  SceneObject* pressed = ExecuteHierarchy(hit, kPointerDown, [&](PointerHandler& h) { h.OnPointerDown(e); });
  // With no down handler, the nearest click handler becomes the press target, because PointerUp
  // only clicks the object stored there.
  if (!pressed) pressed = HandlerOf(hit, kPointerClick);
  e.pointerPress = pressed;
  // A press that finds no handler clears the selection.
  s.selected = pressed;
  // Searched separately from the press target: for a button inside a ScrollView, the button can
  // hold the press while the view takes the drag.
  e.pointerDrag = HandlerOf(hit, kDrag);
  Execute(e.pointerDrag.get(), kInitializePotentialDrag, [&](PointerHandler& h) { h.OnInitializePotentialDrag(e); });
}

void PointerRouter::PointerMove(Vector2 position, int pointerId) {
  EnsureHooks();
  if (!enabled) return;
  auto it = S().pointers.find(pointerId);
  if (it == S().pointers.end()) return;
  PointerEvent& e = it->second;
  e.delta = position - e.position;
  e.position = position;
  UI::UpdateCanvases();
  HandleEnterExit(e, TopHit(position));
  SceneObject* drag = e.pointerDrag.get();
  if (!drag) return;
  // Measured from where the press began, not per move: with a threshold of 10, moves of 6 and then
  // 5 pixels the same way start a drag at 11.
  if (!e.dragging && Vector2::Distance(position, e.pressPosition) >= pixelDragThreshold) {
    e.dragging = true;
    Execute(drag, kBeginDrag, [&](PointerHandler& h) { h.OnBeginDrag(e); });
    // A drag ends the press: the pressed object gets its up now and no click follows.
    if (SceneObject* press = e.pointerPress.get(); press && press != drag)
      Execute(press, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    // If the drag object is also the press target it has not had its up yet, so it stays stored
    // and PointerUp delivers it.
    if (e.pointerPress.get() != drag) e.pointerPress = nullptr;
  }
  // The drag target is read again because OnBeginDrag may have destroyed it. The move that starts
  // a drag also sends the first OnDrag.
  if (e.dragging && (drag = e.pointerDrag.get())) Execute(drag, kDrag, [&](PointerHandler& h) { h.OnDrag(e); });
}

void PointerRouter::PointerUp(Vector2 position, int pointerId) {
  EnsureHooks();
  auto it = S().pointers.find(pointerId);
  if (it == S().pointers.end()) return;
  // The event is copied and its entry erased before any handler runs, so a handler that presses or
  // releases the same id cannot disturb this release.
  PointerEvent e = it->second;
  S().pointers.erase(it);
  e.delta = position - e.position;
  e.position = position;
  UI::UpdateCanvases();
  SceneObject* hit = TopHit(position);
  if (SceneObject* press = e.pointerPress.get()) {
    Execute(press, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // The release must lead to the same click handler as the press. Releasing over a button's
    // label still clicks the button if the label handles no clicks itself.
    if (e.eligibleForClick && HandlerOf(hit, kPointerClick) == press) {
      ++e.clickCount;
      Execute(press, kPointerClick, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
  }
  if (e.dragging)
    if (SceneObject* drag = e.pointerDrag.get()) Execute(drag, kEndDrag, [&](PointerHandler& h) { h.OnEndDrag(e); });
  e.dragging = false;
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  // A lifted finger is no longer over anything.
  HandleEnterExit(e, nullptr);
}

void PointerRouter::Click(Vector2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

void PointerRouter::ProcessInput() {
  if (!enabled) return;
  EventState& s = S();
  std::vector<int> seen;
  for (const Touch& t : Input::touches()) {
    seen.push_back(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.position, t.fingerId); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A touch without an entry, such as one that began while routing was disabled, starts its
        // press here.
        if (!s.pointers.count(t.fingerId))
          PointerDown(t.position, t.fingerId);
        else if (!(s.pointers[t.fingerId].position == t.position))
          PointerMove(t.position, t.fingerId);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (s.pointers.count(t.fingerId)) {
          // The last movement is delivered first, so a drag reaches the final position before it
          // ends.
          if (!(s.pointers[t.fingerId].position == t.position)) PointerMove(t.position, t.fingerId);
          PointerUp(t.position, t.fingerId);
        }
        break;
    }
  }
  // A finger that vanished without an end (backend swapped, window lost focus) is lifted.
  std::vector<std::pair<int, Vector2>> lost;
  // Negative ids are left out because injected pointers never appear among the touches. Lost ids
  // are collected first, since PointerUp erases from the map being walked.
  for (const auto& [id, e] : s.pointers)
    if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) lost.emplace_back(id, e.position);
  for (const auto& [id, pos] : lost) PointerUp(pos, id);
}

void PointerRouter::EnsureHooks() {
  EventState& s = S();
  if (s.hooked) return;
  // Stays set across resets, so the hooks are registered once.
  s.hooked = true;
  Input::EnsureHooks();
  Runtime::AddHook(
      FramePhase::InputPoll, [] { PointerRouter::ProcessInput(); }, 100);
  Runtime::AddResetHook([](bool before) {
    if (before) return;
    S().pointers.clear();
    S().selected = nullptr;
    PointerRouter::enabled = true;
  });
  UI::EnsureHooks();
}

}  // namespace engine
