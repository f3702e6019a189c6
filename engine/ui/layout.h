#pragma once
// Layout: groups that place their children in a row or column, elements that state their own
// sizes, and fitters that size a rect to its content. The UI pass runs them every frame before
// input and drawing; LayoutPass runs them at once for code that needs positions now (e.g.
// a carousel reading its panels' positions right after building them).
#include "engine/runtime/component.h"
#include "engine/ui/text.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;  // canvas units
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Sizes an element reports to a layout group that controls its size; negative = not set.
class LayoutSize : public Script {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool executeAlways() const override { return true; }
};

class LineLayout : public Script {
 public:
  RectOffset padding;
  float spacing = 0;  // canvas units between children
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  bool executeAlways() const override { return true; }

  // Sets the children's anchors, positions and (where controlled) sizes.
  void SetLayout();
  // The size this group wants along an axis (0 = x, 1 = y): padding plus its children.
  float PreferredSize(int axis) const;
  float MinSize(int axis) const;

 protected:
  explicit LineLayout(bool vertical) : m_vertical(vertical) {}

 private:
  void LayoutAxis(int axis);
  // Padding plus the children's sizes along an axis, each child measured by `childSize`.
  float ContentSize(int axis, float (*childSize)(const RectTransform&, int)) const;
  bool m_vertical;
};

class RowLayout : public LineLayout {
 public:
  RowLayout() : LineLayout(false) {}
};

class ColumnLayout : public LineLayout {
 public:
  ColumnLayout() : LineLayout(true) {}
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class FitToContent : public Script {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  bool executeAlways() const override { return true; }
  void SetLayout();
};

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rt, int axis);
  static float GetPreferredSize(const RectTransform& rt, int axis);
  static float GetFlexibleSize(const RectTransform& rt, int axis);
};

class LayoutPass {
 public:
  // Fits the canvas above, then lays out rt and everything below it now.
  static void ForceRebuildLayoutImmediate(RectTransform* rt);
  // One layout pass over a subtree (the UI pass calls it on each canvas).
  static void LayoutSubtree(RectTransform* rt);
};

}  // namespace engine
