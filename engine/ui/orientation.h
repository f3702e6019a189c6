#pragma once
// OrientedPlacement: a rect with one placement for a portrait screen and another for a landscape
// one (wider than tall), so that a screen can be laid out for each shape instead of squeezing
// one layout into the other. The UI pass puts every such rect into the placement of the screen's
// shape whenever that shape changes (a window going full screen on a wide monitor), before it
// lays the canvases out. Between changes the rect is left alone, so tweens and scripts that
// move it keep working.
#include <vector>

#include "engine/core/vector2.h"
#include "engine/runtime/component.h"

namespace engine {

class RectTransform;

// Where a rect sits in its parent and how large it is drawn: the fields the layout reads and the
// rect's own scale (x and y; a caption drawn smaller on a short screen).
struct RectPlacement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 scale{1.0f, 1.0f};

  static RectPlacement Of(const RectTransform& rt);
  void ApplyTo(RectTransform& rt) const;
};

class OrientedPlacement : public Script {
 public:
  RectPlacement portrait;
  RectPlacement landscape;

  OrientedPlacement();
  ~OrientedPlacement() override;
  OrientedPlacement(const OrientedPlacement&) = delete;
  OrientedPlacement& operator=(const OrientedPlacement&) = delete;

  bool executeAlways() const override { return true; }

  // Puts the rect into the placement for that shape now; the builder calls it once both
  // placements are set (Apply(ScreenIsLandscape())).
  void Apply(bool landscapeScreen);
  // Whether the screen is wider than tall.
  static bool ScreenIsLandscape();
  // Applies the screen's shape to every placement not already in it (the UI pass calls this).
  static void FollowScreen();

 private:
  int m_applied = -1;  // -1: none yet, 0: portrait, 1: landscape
};

}  // namespace engine
