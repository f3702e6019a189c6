/*
 * Sizes and places a root canvas for the screen and works out how many pixels one canvas unit
 * covers. FitToScreen takes the factor from scaleFactor, which asks an enabled CanvasScale on the
 * same object and otherwise uses 1. Unusable sizes or factors fall back to 1 along the way.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Incremented before use, so the first canvas gets 1 and 0 means OnCreate has not run.
uint64_t s_nextCanvasOrder = 0;
}

void Canvas::OnCreate() {
  m_order = ++s_nextCanvasOrder;
  UI::EnsureHooks();
  if (!rectTransform())
    Log::Warning("Canvas '" + sceneObject()->name() +
                 "' has no RectTransform (create it with SceneObject::CreateUI); it draws nothing");
}

RectTransform* Canvas::rectTransform() const { return sceneObject()->rectTransform(); }

bool Canvas::isRootCanvas() const {
  // Starts at the parent and skips disabled canvases, so a canvas whose only canvas ancestors are
  // disabled counts as a root.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->sceneObject()->Get<Canvas>(); c && c->enabled()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  const CanvasScale* scaler = sceneObject()->Get<CanvasScale>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  return scaler->ComputeScaleFactor(UI::screenSize());
}

void Canvas::FitToScreen(Vector2 screen) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float s = scaleFactor();
  // Written as a negated comparison so that NaN is caught too; s divides the screen size below.
  if (!(s > 0) || !std::isfinite(s)) s = 1.0f;
  // A 1920x1080 screen at factor 2 gives a rect of 960x540 units, which the scale of 2 brings back
  // to full size.
  rt->SetRootSize({screen.x / s, screen.y / s});
  rt->pivot = {0.5f, 0.5f};
  // Every set marks the whole canvas below as moved, and the canvas is fitted before each layout
  // (each pointer move, for one): only a real change of screen or scale is passed on.
  const Vector3 scale{s, s, 1.0f};
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  const auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  const Quaternion& r = rt->localRotation();
  if (!same(rt->localScale(), scale)) rt->SetLocalScale(scale);
  if (!(r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && r.w == 1.0f)) rt->SetLocalRotation(Quaternion::identity());
  if (!same(rt->localPosition(), centre)) rt->SetLocalPosition(centre);
}

float CanvasScale::MatchWidthOrHeightFactor(Vector2 screen, Vector2 reference, float match) {
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  // A 1600x600 screen against 800x600 gives logs of 1 and 0: match 0 yields 2, match 1 yields 1,
  // and 0.5 about 1.41.
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  return std::pow(2.0f, math::Lerp(logW, logH, match));
}

float CanvasScale::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // A square screen is not wide and keeps referenceResolution.
  const bool wide = screen.x > screen.y && landscapeReferenceResolution.x > 0 && landscapeReferenceResolution.y > 0;
  const Vector2 ref = wide ? landscapeReferenceResolution : referenceResolution;
  if (!(ref.x > 0) || !(ref.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: return MatchWidthOrHeightFactor(screen, ref, matchWidthOrHeight);
    // The smaller ratio keeps the whole reference area on screen: 1600x600 against 800x600 gives
    // 1, where Shrink gives 2 and a canvas of only 800x300 units.
    case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
  }
  return 1.0f;
}

}  // namespace engine
