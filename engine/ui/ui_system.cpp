/*
 * Lays out the root canvases, walks their object trees and sends the visible graphics to the
 * renderer as triangles, using world coordinates as screen pixels. Draw refreshes the layout
 * first, then goes through the canvases in sorted order, while Walk hands each parent's fade, clip
 * and press scaling down to its children. The corner and hit-test queries read the same
 * transforms; when the renderer builds no frames, they trigger the layout themselves, once per
 * frame count. EnsureHooks registers Draw with the render phase.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/screen.h"
#include "engine/render/renderer.h"
#include "engine/runtime/object.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/orientation.h"
#include "engine/ui/pointer_router.h"

namespace engine {

namespace {

bool s_hooked = false;
int s_laidOutFrame = -1;  // Time::frameCount of the last layout

// Rects that do not meet give an empty rect, not a negative one: spans 0 to 10 and 20 to 30 give
// 20 to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// A pressed button draws itself and everything under it scaled about its centre.
Matrix4 PressWarp(const SceneObject& go, const Matrix4& warp) {
  const Button* b = go.Get<Button>();
  const RectTransform* rt = go.rectTransform();
  if (!b || !rt || !b->enabled() || b->pressFactor() == 1.0f) return warp;
  const Rect r = rt->rect();
  const Vector3 c = rt->localToWorldMatrix().MultiplyPoint3x4({r.center().x, r.center().y, 0});
  const float f = b->pressFactor();
  // Applied right to left: the centre moves to the origin, the scale acts, and it moves back. At
  // 0.9 a point 10 from the centre lands 9 away. An outer button's warp is applied after this one,
  // so nested presses combine.
  return warp * Matrix4::Translate(c) * Matrix4::Scale({f, f, 1}) * Matrix4::Translate(-c);
}

// Alpha, clip and warp are passed by value, so a change here reaches the children but not the
// siblings. An object's own graphics are visited before its children, which therefore draw on top.
// A hidden object ends the walk for its whole subtree.
void Walk(Transform* t, float alpha, bool clipped, Rect clip, Matrix4 warp,
          const std::function<void(const UI::GraphicVisit&)>& visit) {
  SceneObject* go = t->sceneObject();
  if (!go->shownInTree()) return;
  for (FadeGroup* g : go->GetAll<FadeGroup>()) {
    if (!g->enabled()) continue;
    const float a = std::clamp(g->alpha, 0.0f, 1.0f);
    // A group at 0.5 inside another at 0.5 gives 0.25, or 0.5 when it ignores its parents.
    alpha = g->ignoreParentGroups ? a : alpha * a;
  }
  if (auto* m = go->Get<ClipRect>(); m && m->enabled()) {
    if (auto* rt = go->rectTransform()) {
      const Rect r = UI::ScreenRect(*rt);
      // The first clip is taken whole, as the rect passed in means nothing until `clipped` is set;
      // nested clips can only narrow it.
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
    }
  }
  warp = PressWarp(*go, warp);
  for (Graphic* g : go->GetAll<Graphic>())
    if (g->enabled()) visit({g, alpha, clip, clipped, warp});
  // Copy: a visitor (a click handler, say) must not invalidate the walk.
  std::vector<Transform*> kids = t->children();
  for (Transform* c : kids) Walk(c, alpha, clipped, clip, warp, visit);
}

}  // namespace

Vector2 UI::screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

Rect UI::safeArea() { return Screen::safeArea(); }

std::vector<Canvas*> UI::SortedCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Object::FindAll<Canvas>())
    if (c->isRunning() && c->isRootCanvas() && c->rectTransform()) out.push_back(c);
  // Higher orders come later and so draw on top. Ties go by creation order, which keeps the result
  // independent of the order FindAll returns.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationOrder() < b->creationOrder();
  });
  return out;
}

void UI::UpdateCanvases() {
  const Vector2 screen = screenSize();
  OrientedPlacement::FollowScreen();
  for (Canvas* c : SortedCanvases()) {
    // The canvas takes its size first, so that its children are laid out against the current
    // screen.
    c->FitToScreen(screen);
    LayoutPass::LayoutSubtree(c->rectTransform());
  }
  s_laidOutFrame = Time::frameCount;
}

void UI::LayOutIfStale() {
  // While frames are built, Draw does the layout and queries use what it left; otherwise the first
  // query of a frame does it.
  if (!Renderer::buildsFrames() && s_laidOutFrame != Time::frameCount) UpdateCanvases();
}

void UI::ForEachGraphic(Canvas* canvas, const std::function<void(const GraphicVisit&)>& visit) {
  if (!canvas || !canvas->rectTransform()) return;
  Walk(canvas->transform(), 1.0f, false, {}, Matrix4::identity(), visit);
}

void UI::Draw() {
  if (!Renderer::buildsFrames()) return;
  UpdateCanvases();
  // One buffer serves all graphics. It is cleared before each because BuildDraws appends, and its
  // vertices can be changed in place below.
  std::vector<UIDraw> draws;
  for (Canvas* canvas : SortedCanvases()) {
    ForEachGraphic(canvas, [&](const GraphicVisit& v) {
      if (v.alpha <= 0.0f) return;
      draws.clear();
      v.graphic->BuildDraws(draws);
      if (draws.empty()) return;
      const Matrix4 m = v.warp * v.graphic->transform()->localToWorldMatrix();
      // The early returns come before this push, so each push meets its pop.
      if (v.clipped) Renderer::PushClipRect(v.clip);
      for (UIDraw& d : draws) {
        for (UIVertex& vert : d.second) {
          const Vector3 w = m.MultiplyPoint3x4({vert.position.x, vert.position.y, 0.0f});
          vert.position = {w.x, w.y};
          vert.color.a *= v.alpha;
        }
        Renderer::DrawTriangles2D(d.second, d.first);
      }
      if (v.clipped) Renderer::PopClipRect();
    });
  }
}

// Corners run clockwise from the bottom left, with y upwards.
void UI::GetWorldCorners(const RectTransform& rt, Vector3 (&corners)[4]) {
  LayOutIfStale();
  const Rect r = rt.rect();
  const Matrix4 m = rt.localToWorldMatrix();
  corners[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
  corners[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
  corners[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
  corners[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

// The upright box around the four corners, so a rotated rect reports more than it covers: a square
// of side 100 turned by 45 degrees gives about 141 each way.
Rect UI::ScreenRect(const RectTransform& rt) {
  Vector3 c[4];
  GetWorldCorners(rt, c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 UI::ScreenPointToLocalPoint(const RectTransform& rt, Vector2 p) {
  // The point takes the rect's own depth, so the mapping starts with no offset in z.
  const Vector3 l = rt.InverseTransformPoint({p.x, p.y, rt.position().z});
  return {l.x, l.y};
}

bool UI::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 p) {
  // A rectangle collapsed to a line or a point (a control popping in from zero scale) covers
  // nothing; mapping the point into its space would put every point at its pivot.
  const Vector3 s = rt.worldScale();
  if (s.x == 0.0f || s.y == 0.0f) return false;
  LayOutIfStale();
  const Vector2 l = ScreenPointToLocalPoint(rt, p);
  const Rect r = rt.rect();
  // Testing in local space follows the rect's rotation and scale, unlike ScreenRect. Edges count
  // as inside, so a point on a shared edge hits both neighbours.
  return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

// Repeated calls do nothing; the flag is set before the other hooks are registered, so a nested
// call returns at once.
void UI::EnsureHooks() {
  if (s_hooked) return;
  s_hooked = true;
  Renderer::EnsureHooks();
  Runtime::AddHook(
      FramePhase::Render, [] { UI::Draw(); }, Renderer::kRenderHookOrder - 10);
  PointerRouter::EnsureHooks();
}

}  // namespace engine
