#pragma once
// PointerRouter: routes pointer input to the UI. Each pointer press is raycast against every
// raycast-target graphic on the canvases; the topmost hit (highest canvas sortingOrder, then the
// last in hierarchy order) receives the events, through the first component on it or a parent
// that handles each kind. Canvas groups that do not block raycasts are invisible to the pointer.
//
// Pointers come from Input's touches (the SDL backend reports the mouse as one touch) in the
// InputPoll phase; tests and tools may inject them with PointerDown/Move/Up and Click.
#include <vector>

#include "engine/core/vector2.h"
#include "engine/runtime/object.h"

namespace engine {

class SceneObject;
class Graphic;

struct PointerEvent {
  int pointerId = 0;
  Vector2 position;                  // screen pixels
  Vector2 delta;                     // since the previous event of this pointer
  Vector2 pressPosition;             // where the press began
  Ref<SceneObject> pointerEnter;     // object the pointer is over
  Ref<SceneObject> pointerPress;     // object that received the down event
  Ref<SceneObject> pointerDrag;      // object that receives drag events
  Ref<SceneObject> rawPointerPress;  // topmost hit at press time, handler or not
  bool dragging = false;
  bool eligibleForClick = false;
  float pressTime = 0;  // unscaled seconds
  int clickCount = 0;
  bool used = false;
  void Use() { used = true; }
};

// The pointer hooks a handler can answer, as bits of PointerHandler::pointerHooks().
enum PointerHook : unsigned {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kPointerEnter = 1u << 3,
  kPointerExit = 1u << 4,
  kInitializePotentialDrag = 1u << 5,
  kBeginDrag = 1u << 6,
  kDrag = 1u << 7,
  kEndDrag = 1u << 8,
};

// A component that takes pointer events. It lists the hooks it answers: the router looks for the
// nearest object (from the hit upwards) whose handler lists a hook, so a press that a child does
// not want reaches its parent.
struct PointerHandler {
  virtual ~PointerHandler() = default;
  virtual unsigned pointerHooks() const = 0;
  virtual void OnPointerDown(PointerEvent&) {}
  virtual void OnPointerUp(PointerEvent&) {}
  virtual void OnPointerClick(PointerEvent&) {}
  virtual void OnPointerEnter(PointerEvent&) {}
  virtual void OnPointerExit(PointerEvent&) {}
  virtual void OnInitializePotentialDrag(PointerEvent&) {}
  virtual void OnBeginDrag(PointerEvent&) {}
  virtual void OnDrag(PointerEvent&) {}
  virtual void OnEndDrag(PointerEvent&) {}
};

struct PointerHit {
  Graphic* graphic = nullptr;
  SceneObject* sceneObject = nullptr;
  int sortingOrder = 0;
  int depth = 0;  // position in drawing order; higher is on top
};

class PointerRouter {
 public:
  // Pixels a press must move before it becomes a drag (and stops being a click).
  static inline float pixelDragThreshold = 10.0f;
  // When false, pointers are ignored (input still reaches the game).
  static inline bool enabled = true;

  // Hits under a screen point, topmost first.
  static std::vector<PointerHit> RaycastAll(Vector2 screenPoint);
  // True when a raycast target of the UI is under the point.
  static bool IsPointerOverUI(Vector2 screenPoint);
  // True when the given pointer (touch finger id) is over the UI now.
  static bool IsPointerOverSceneObject(int pointerId = 0);

  static SceneObject* currentSelectedSceneObject();
  static void SetSelectedSceneObject(SceneObject* go);

  // Injected pointer events (pointer id kInjected unless given).
  static constexpr int kInjected = -1;
  static void PointerDown(Vector2 position, int pointerId = kInjected);
  static void PointerMove(Vector2 position, int pointerId = kInjected);
  static void PointerUp(Vector2 position, int pointerId = kInjected);
  static void Click(Vector2 position, int pointerId = kInjected);

  // Reads Input's touches for this frame (the InputPoll hook calls it).
  static void ProcessInput();
  static void EnsureHooks();
};

}  // namespace engine
