#pragma once
// UI: the per-frame work of the toolkit and the geometry queries the widgets share.
//
// Each frame, before the event system handles the pointer (InputPoll) and again before drawing
// (Render), rects with a placement per screen shape follow the screen's shape, every root canvas
// is fitted to the screen and its tree laid out top-down: content
// size fitters, layout groups, then each RectTransform's position from its anchors. Drawing
// walks the canvases in sorting order and hands triangles to the renderer's 2D layer.
// A rect's world position follows a new anchoredPosition at the next pass (or at once through
// LayoutPass); moving it by position moves its anchoredPosition with it.
#include <functional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix4.h"
#include "engine/core/rect.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Transform;

class UI {
 public:
  // Screen size in pixels (engine::Screen).
  static Vector2 screenSize();
  static Rect safeArea();

  // Fits and lays out every root canvas now.
  static void UpdateCanvases();
  // In a run that builds no frames nothing is shown, so the frame lays nothing out; the canvases
  // are laid out when something asks where a rect is (at most once a frame). Does nothing while
  // frames are built, since every frame lays out then.
  static void LayOutIfStale();
  // Root canvases, in drawing order (lowest sortingOrder first).
  static std::vector<Canvas*> SortedCanvases();
  // Submits every visible graphic to the renderer's 2D layer (the Render hook calls this).
  static void Draw();

  // Visits the graphics of a canvas in drawing order with their effective alpha (canvas groups
  // multiplied), the clip rectangle that applies (screen pixels; width < 0: none) and the
  // drawing-only warp in screen pixels that pressed buttons above them add (identity: none).
  struct GraphicVisit {
    Graphic* graphic;
    float alpha;
    Rect clip;
    bool clipped;
    Matrix4 warp;
  };
  static void ForEachGraphic(Canvas* canvas, const std::function<void(const GraphicVisit&)>& visit);

  // Corners of a rect in world space (= screen pixels under a canvas): bottom-left, top-left,
  // top-right, bottom-right.
  static void GetWorldCorners(const RectTransform& rt, Vector3 (&corners)[4]);
  // Axis-aligned screen rectangle of a RectTransform.
  static Rect ScreenRect(const RectTransform& rt);
  static bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint);
  // Screen point in the rect's local space (relative to its pivot).
  static Vector2 ScreenPointToLocalPoint(const RectTransform& rt, Vector2 screenPoint);

  static void EnsureHooks();
};

}  // namespace engine
