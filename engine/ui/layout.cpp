/*
 * Measures and places UI rects in rows and columns, and sizes rects to their content. Measuring
 * runs bottom-up: LayoutUtility asks an object's own LayoutSize first, then its group, whose
 * ContentSize asks LayoutUtility about the children it controls. Placing runs top-down:
 * LayoutSubtree fits a rect, applies it, lets its group set the children, then descends to them.
 * Sizes are not cached here, so each query measures again.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

const LayoutSize* ElementOf(const RectTransform& rt) {
  auto* e = rt.sceneObject()->Get<LayoutSize>();
  return e && e->enabled() ? e : nullptr;
}

const LineLayout* GroupOf(const RectTransform& rt) {
  auto* g = rt.sceneObject()->Get<LineLayout>();
  return g && g->enabled() ? g : nullptr;
}

// Measuring and placing both take their children from here, so they agree on which ones count.
// Hidden children, those without a rect and those with ignoreLayout take up no room or spacing.
std::vector<RectTransform*> LayoutChildren(const RectTransform& rt) {
  std::vector<RectTransform*> out;
  for (Transform* t : rt.children()) {
    RectTransform* c = t->asRect();
    if (!c || !c->sceneObject()->shownSelf()) continue;
    if (const LayoutSize* e = ElementOf(*c); e && e->ignoreLayout) continue;
    out.push_back(c);
  }
  return out;
}

// Needs TextAnchor to run left, centre, right within upper, middle, lower. Value 5 gives x = 2 *
// 0.5 = 1 (right) and y = 1 * 0.5 = 0.5 (middle), using integer division.
float AlignFactor(TextAnchor a, int axis) {
  const int i = static_cast<int>(a);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;  // y: 0 = upper
}

// Anchors the child to its parent's top-left on this axis and puts its rect at `pos` from the
// parent's left (x) or top (y) edge.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, bool setSize) {
  if (axis == 0) {
    child.anchorMin.x = child.anchorMax.x = 0.0f;
    if (setSize) child.sizeDelta.x = size;
    // anchoredPosition places the pivot, not the edge: pos 10, size 40 and pivot 0.5 give 30. Size
    // is therefore needed even when it is not written.
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1.0f;
    if (setSize) child.sizeDelta.y = size;
    // Canvas y points up while pos counts down from the top, hence the minus signs; the same
    // numbers give -10 - 20 = -30.
    child.anchoredPosition.y = -pos - size * (1.0f - child.pivot.y);
  }
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
  if (const LayoutSize* e = ElementOf(rt)) {
    const float v = axis == 0 ? e->minWidth : e->minHeight;
    // Zero counts as set and hides the group's size; a negative value falls through to it.
    if (v >= 0) return v;
  }
  if (const auto* g = GroupOf(rt)) return g->MinSize(axis);
  return 0.0f;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
  float pref = -1;
  if (const LayoutSize* e = ElementOf(rt)) pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
  if (pref < 0) {
    // An enabled group speaks for the object, so graphics beside it are not asked. Without one,
    // the largest enabled graphic decides.
    if (const auto* g = GroupOf(rt)) {
      pref = g->PreferredSize(axis);
    } else {
      pref = 0;
      for (const Graphic* gr : rt.sceneObject()->GetAll<Graphic>())
        if (gr->enabled()) pref = std::max(pref, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
    }
  }
  // The minimum is a floor even for an explicitly set preferred size.
  return std::max(pref, GetMinSize(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
  if (const LayoutSize* e = ElementOf(rt)) {
    const float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0.0f;
}

float LineLayout::ContentSize(int axis, float (*childSize)(const RectTransform&, int)) const {
  const RectTransform* rt = sceneObject()->rectTransform();
  if (!rt) return 0;
  // True when the axis is the one the children are lined up on: x for a row, y for a column. Along
  // it sizes add up; across it the largest counts. Children of 30 and 50 with spacing 10 and
  // padding 8 give 98 along and 58 across.
  const bool along = (axis == 1) == m_vertical;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  float total = 0;
  const auto kids = LayoutChildren(*rt);
  for (RectTransform* c : kids) {
    const float s = control ? childSize(*c, axis) : c->rect().size()[axis];
    total = along ? total + s : std::max(total, s);
  }
  if (along && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
  return total + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

float LineLayout::PreferredSize(int axis) const { return ContentSize(axis, &LayoutUtility::GetPreferredSize); }

float LineLayout::MinSize(int axis) const { return ContentSize(axis, &LayoutUtility::GetMinSize); }

void LineLayout::SetLayout() {
  LayoutAxis(0);
  LayoutAxis(1);
}

void LineLayout::LayoutAxis(int axis) {
  RectTransform* rt = sceneObject()->rectTransform();
  if (!rt) return;
  const auto kids = LayoutChildren(*rt);
  // Also keeps kids.size() - 1 below from wrapping around, as the size is unsigned.
  if (kids.empty()) return;
  const bool along = (axis == 1) == m_vertical;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float available =
      rt->rect().size()[axis] - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float align = AlignFactor(childAlignment, axis);

  if (!along) {
    for (RectTransform* c : kids) {
      float size = control ? LayoutUtility::GetPreferredSize(*c, axis) : c->rect().size()[axis];
      // An expanded child fills the padded width or height but does not go below its minimum, so
      // it can stick out of a small parent.
      if (control && expand) size = std::max(available, LayoutUtility::GetMinSize(*c, axis));
      SetChildAlongAxis(*c, axis, start + (available - size) * align, size, control);
    }
    return;
  }

  std::vector<float> sizes, flex;
  float total = 0, totalFlex = 0;
  for (RectTransform* c : kids) {
    const float s = control ? LayoutUtility::GetPreferredSize(*c, axis) : c->rect().size()[axis];
    float f = control ? LayoutUtility::GetFlexibleSize(*c, axis) : 0.0f;
    // Force-expand gives each child a weight of at least 1, so flexible sizes 0 and 3 share as 1
    // and 3.
    if (expand) f = std::max(f, 1.0f);
    sizes.push_back(s);
    flex.push_back(f);
    total += s;
    totalFlex += f;
  }
  total += spacing * static_cast<float>(kids.size() - 1);
  const float extra = available - total;
  float pos = start;
  float slotExtra = 0;  // room added to each child's slot when sizes are not ours to set
  // Room is only ever added. When the children need more than is available, they keep their sizes
  // and run past the far edge.
  if (extra > 0 && totalFlex > 0) {
    if (control) {
      // Extra room is split by weight: 40 over weights 1 and 3 adds 10 and 30.
      for (size_t i = 0; i < kids.size(); ++i) sizes[i] += extra * flex[i] / totalFlex;
    } else {
      slotExtra = extra / static_cast<float>(kids.size());
    }
  } else if (extra > 0) {
    // Nothing can grow, so the whole line moves as a block: 40 spare units, centred, shift it by
    // 20.
    pos += extra * align;
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    // For a child whose size is not controlled, the alignment acts inside its own slot: a
    // slotExtra of 10, centred, moves it by 5.
    SetChildAlongAxis(*kids[i], axis, pos + slotExtra * align, sizes[i], control);
    pos += sizes[i] + slotExtra + spacing;
  }
}

void FitToContent::SetLayout() {
  RectTransform* rt = sceneObject()->rectTransform();
  if (!rt) return;
  const FitMode modes[2] = {horizontalFit, verticalFit};
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    const float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                       : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
  }
}

void LayoutPass::LayoutSubtree(RectTransform* rt) {
  if (!rt || !rt->sceneObject()->shownInTree()) return;
  // The order matters: the fitter changes the size that ApplyLayout works from, and the group then
  // reads this rect to place children, whose own rects are applied in the recursion.
  if (auto* f = rt->sceneObject()->Get<FitToContent>(); f && f->enabled()) f->SetLayout();
  rt->ApplyLayout();
  if (auto* g = rt->sceneObject()->Get<LineLayout>(); g && g->enabled()) g->SetLayout();
  for (Transform* t : rt->children())
    if (RectTransform* c = t->asRect()) LayoutSubtree(c);
}

void LayoutPass::ForceRebuildLayoutImmediate(RectTransform* rt) {
  if (!rt) return;
  Canvas* root = nullptr;
  for (Transform* t = rt; t; t = t->parent())
    if (auto* c = t->sceneObject()->Get<Canvas>(); c && c->enabled()) root = c;
  if (root) root->FitToScreen(UI::screenSize());
  // Positions depend on every parent's rect, so the chain above is placed first.
  std::vector<RectTransform*> chain;
  for (Transform* t = rt->parent(); t; t = t->parent())
    if (RectTransform* r = t->asRect()) chain.push_back(r);
  // Outermost first, as the chain was collected going up. The ancestors' groups and fitters do not
  // run, so rt keeps the slot its parent group last gave it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
  LayoutSubtree(rt);
}

}  // namespace engine
