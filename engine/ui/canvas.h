#pragma once
// Canvas: the root of a tree of UI elements drawn over the screen (screen-space overlay). Its
// RectTransform is sized to the screen divided by the scale factor and scaled back up, so child
// coordinates are canvas units and world coordinates are screen pixels (origin bottom-left).
// Canvases draw in ascending sortingOrder (ties: creation order); within one, later siblings
// draw over earlier ones. A Canvas below another Canvas is part of its parent's tree.
//
// CanvasScale picks the scale factor: constant, or from a reference resolution blending
// between matching the width (match 0) and the height (match 1) in log space; a landscape
// screen may have a reference of its own.
#include "engine/core/vector2.h"
#include "engine/runtime/component.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Script {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  bool executeAlways() const override { return true; }
  void OnCreate() override;

  // Screen pixels per canvas unit (from a CanvasScale on the same object, else 1).
  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;
  // Sizes and places the root rect for a screen of the given size (pixels).
  void FitToScreen(Vector2 screenSize);
  uint64_t creationOrder() const { return m_order; }

 private:
  uint64_t m_order = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScale : public Script {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;               // ConstantPixelSize
  Vector2 referenceResolution{800, 600};  // canvas units, ScaleWithScreenSize
  // Canvas units a screen wider than tall is matched against instead (a layout of its own for
  // landscape); zero: referenceResolution serves both.
  Vector2 landscapeReferenceResolution{0, 0};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 = match width, 1 = match height

  bool executeAlways() const override { return true; }

  float ComputeScaleFactor(Vector2 screenSize) const;
  // The blend in log2 space, so that matching halfway between a screen twice as wide and one
  // twice as tall gives a factor of 1.
  static float MatchWidthOrHeightFactor(Vector2 screenSize, Vector2 reference, float match);
};

}  // namespace engine
