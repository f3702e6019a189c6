/*
 * Builds the mesh of a sprite or plain colour as one quad, a three-by-three sliced grid, or a
 * partial fill. PopulateMesh takes the target area from DrawRect and the uv area from the sprite,
 * then picks the builder for the type. Fills cut position and uv by the same fraction, so the
 * picture is cropped and not squeezed. A sliced image without a sprite falls through to the full
 * quad.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"

namespace engine {

void Image::SetFillAmount(float v) { m_fillAmount = math::Clamp01(v); }

const TextureBase* Image::mainTexture() const { return sprite ? sprite->texture.get() : nullptr; }

float Image::preferredWidth() const { return sprite ? sprite->rect.width : 0.0f; }
float Image::preferredHeight() const { return sprite ? sprite->rect.height : 0.0f; }

void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    rt->SetSizeWithCurrentAnchors(0, sprite->rect.width);
    rt->SetSizeWithCurrentAnchors(1, sprite->rect.height);
  }
}

Rect Image::DrawRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  // The size checks keep both ratios clear of a division by zero. A 200x100 sprite in a 100x100
  // rect has ratio 2 against 1, so the height becomes 50; with pivot.y at 0.5 the bottom edge
  // moves up by 25 and the pivot stays at the same fraction of the smaller rect.
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 && r.height > 0) {
    const float spriteRatio = sprite->rect.width / sprite->rect.height;
    const float rectRatio = r.width / r.height;
    // Shrink one side around the pivot so the sprite keeps its proportions.
    if (spriteRatio > rectRatio) {
      const float h = r.width / spriteRatio;
      r.y += (r.height - h) * rt->pivot.y;
      r.height = h;
    } else {
      const float w = r.height * spriteRatio;
      r.x += (r.width - w) * rt->pivot.x;
      r.width = w;
    }
  }
  return r;
}

void Image::PopulateMesh(std::vector<UIVertex>& out) const {
  const Rect r = DrawRect();
  const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
  const Color c = vertexColor();
  if (type == ImageType::Sliced && sprite) {
    AddSliced(out, r, uv, c);
    return;
  }
  // A full fill is the same picture as a simple image, so it skips the fill methods altogether.
  if (type != ImageType::Filled || m_fillAmount >= 1.0f) {
    uimesh::AddQuad(out, r, uv, c);
    return;
  }
  if (m_fillAmount <= 0.0f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      // At 0.25 a 200 wide rect draws a strip 50 wide with a quarter of the uv width; a Right
      // origin measures that strip back from xMax.
      const float w = r.width * m_fillAmount, uw = uv.width * m_fillAmount;
      if (fillOrigin == static_cast<int>(OriginHorizontal::Right))
        uimesh::AddQuad(out, {r.xMax() - w, r.y, w, r.height}, {uv.xMax() - uw, uv.y, uw, uv.height}, c);
      else
        uimesh::AddQuad(out, {r.x, r.y, w, r.height}, {uv.x, uv.y, uw, uv.height}, c);
      break;
    }
    case FillMethod::Vertical: {
      const float h = r.height * m_fillAmount, uh = uv.height * m_fillAmount;
      if (fillOrigin == static_cast<int>(OriginVertical::Top))
        uimesh::AddQuad(out, {r.x, r.yMax() - h, r.width, h}, {uv.x, uv.yMax() - uh, uv.width, uh}, c);
      else
        uimesh::AddQuad(out, {r.x, r.y, r.width, h}, {uv.x, uv.y, uv.width, uh}, c);
      break;
    }
    case FillMethod::Radial360: AddRadial(out, r, uv, c); break;
  }
}

void Image::AddSliced(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) const {
  // uv units per sprite pixel, or zero for a sprite without size so that nothing divides by zero.
  const float tw = sprite->rect.width > 0 ? uv.width / sprite->rect.width : 0;
  const float th = sprite->rect.height > 0 ? uv.height / sprite->rect.height : 0;
  // Borders that do not fit are shrunk in proportion, as a rounded button squeezed thin.
  float l = sliceBorder[0] * borderScale, b = sliceBorder[1] * borderScale;
  float rr = sliceBorder[2] * borderScale, t = sliceBorder[3] * borderScale;
  // Two borders of 20 in a width of 30 give k = 0.75, so each becomes 15 and the middle column has
  // no width left.
  if (l + rr > r.width && l + rr > 0) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // The uv cuts use the unscaled border, so a corner shows the same part of the sprite however
  // large or squeezed it is drawn.
  const float us[4] = {uv.xMin(), uv.xMin() + sliceBorder[0] * tw, uv.xMax() - sliceBorder[2] * tw, uv.xMax()};
  const float vs[4] = {uv.yMin(), uv.yMin() + sliceBorder[1] * th, uv.yMax() - sliceBorder[3] * th, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Columns and rows without extent are dropped, as happens with a zero border.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      uimesh::AddQuad(out, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                      Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), c);
    }
}

// The sector is a fan around the centre: its two edge rays meet the rect's border, and every
// corner the sweep passes is a vertex too, so the triangles cover exactly the swept part of
// the rectangle.
void Image::AddRadial(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) const {
  const Vector2 centre = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  static constexpr float kOriginAngle[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // degrees, counter-clockwise from +x
  // The table follows the order of Origin360; the clamp keeps an out-of-range fillOrigin from
  // reading past it.
  const float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360.0f * m_fillAmount;
  const float dir = fillClockwise ? -1.0f : 1.0f;

  // Finds where a ray from the centre leaves the rect, which is at the nearer of the vertical and
  // horizontal sides. A ray parallel to a side gets an infinite distance to it, so the other side
  // decides.
  auto boundary = [&](float deg) {
    const float rad = deg * math::Deg2Rad;
    const float cx = std::cos(rad), sy = std::sin(rad);
    const float tx = std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : math::Infinity;
    const float ty = std::fabs(sy) > 1e-6f ? hh / std::fabs(sy) : math::Infinity;
    const float t = std::min(tx, ty);
    return Vector2{centre.x + cx * t, centre.y + sy * t};
  };
  auto vertex = [&](Vector2 p) {
    const Vector2 k{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    return UIVertex{p, {uv.x + uv.width * k.x, uv.y + uv.height * k.y}, c};
  };

  // Offsets along the sweep (0..sweep) at which the border turns a corner.
  std::vector<float> offsets{0.0f};
  const float cornerDeg = std::atan2(hh, hw) * math::Rad2Deg;
  const float corners[4] = {cornerDeg, 180.0f - cornerDeg, 180.0f + cornerDeg, 360.0f - cornerDeg};
  for (float corner : corners) {
    // Adding 720 keeps the argument of fmod positive. For a square filled clockwise from the
    // bottom by 0.25, start is 270 and sweep is 90: the corner at 225 gives offset 45 and is kept,
    // while the one at 315 gives 315 and is not. The fan then has two triangles, 0 to 45 and 45 to
    // 90.
    float off = std::fmod((corner - start) * dir + 720.0f, 360.0f);
    if (off > 0.0f && off < sweep) offsets.push_back(off);
  }
  offsets.push_back(sweep);
  // Corners were tested by angle, not by distance along the sweep, and the fan joins neighbours in
  // this list.
  std::sort(offsets.begin(), offsets.end());

  const UIVertex mid = vertex(centre);
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    const UIVertex a = vertex(boundary(start + dir * offsets[i]));
    const UIVertex b = vertex(boundary(start + dir * offsets[i + 1]));
    uimesh::AddTriangle(out, mid, a, b);
  }
}

}  // namespace engine
