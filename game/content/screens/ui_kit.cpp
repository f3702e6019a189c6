/*
 * Builds UI nodes in code and sets them up as panels, labels, icons and buttons, along with a few
 * animation clips and a painted car picture. Node is the base: it creates the object and fills in
 * its rect, Box, Label and IconImage put one graphic on it, and MakeButton adds a Button and a
 * caption to a Box. Landscape has to come after a node is placed, because it takes the rect it
 * finds as the portrait placement. Components come back as plain pointers into the scene, clips
 * and pictures as shared pointers.
 */
#include "game/content/screens/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/orientation.h"

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace content::screens {

// pos is the offset of the pivot from the anchor. With stretched anchors the size is added to the
// parent's instead of replacing it: {0, 0} fills the parent and {-20, -20} leaves a margin of 10
// on each side around a centred pivot.
SceneObject* Node(const std::string& name, engine::Transform* parent, Anchor anchor, Vector2 pos, Vector2 size,
                  Vector2 pivot) {
  SceneObject* go = SceneObject::CreateUI(name, parent);
  engine::RectTransform* rt = go->rectTransform();
  rt->anchorMin = anchor.min;
  rt->anchorMax = anchor.max;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

SceneObject* BuildScreenRoot(const std::string& name, engine::Transform* parent) {
  return Node(name, parent, Anchor::Stretch(), {0, 0}, {0, 0});
}

engine::Transform* ScreenColumn(SceneObject* root) {
  // The anchors meet in x and stretch in y, so the width is exactly kRefWidth and the height is
  // the parent's.
  SceneObject* column = Node("Column", root->transform(), {{0.5f, 0}, {0.5f, 1}}, {0, 0}, {kRefWidth, 0});
  Landscape(column, Anchor::Stretch(), {0, 0}, {0, 0});
  return column->transform();
}

void Landscape(SceneObject* node, Anchor anchor, Vector2 pos, Vector2 size, float scale) {
  auto* placement = node->Get<engine::OrientedPlacement>();
  // A second call must not read the node's rect again: after Apply it may already hold the
  // landscape values, which would then be stored as the portrait ones. So the saved portrait is
  // used when there is one.
  const engine::RectPlacement portrait =
      placement ? placement->portrait : engine::RectPlacement::Of(*node->rectTransform());
  if (!placement) placement = node->Add<engine::OrientedPlacement>();
  placement->portrait = portrait;
  // Starting from the portrait carries over what is not passed in, such as the size when it is
  // negative.
  placement->landscape = portrait;
  placement->landscape.anchorMin = anchor.min;
  placement->landscape.anchorMax = anchor.max;
  placement->landscape.anchoredPosition = pos;
  // One negative component is enough to keep the old size. Zero counts as a real size, which a
  // stretched node such as the column needs.
  if (size.x >= 0 && size.y >= 0) placement->landscape.sizeDelta = size;
  placement->landscape.scale = {scale, scale};
  // Takes effect at once, so on a landscape screen the node's rect has changed by the time this
  // returns.
  placement->Apply(engine::OrientedPlacement::ScreenIsLandscape());
}

void Landscape(const engine::Component* node, Anchor anchor, Vector2 pos, Vector2 size, float scale) {
  Landscape(node->sceneObject(), anchor, pos, size, scale);
}

// The three pieces are siblings on the column, placed from its right edge: the pill spans -420 to
// -40, the coin -408 to -312 and the amount -280 to -40. The pill is made first so that it lies
// behind the others.
WalletPill MakeWalletPill(engine::Transform* column) {
  Box("WalletPill", column, Anchor::At(1, 1), {-230, -170}, {380, 120}, palette::kCard, 60);
  WalletPill wallet;
  wallet.coin = IconImage("Coin", column, Anchor::At(1, 1), {-360, -170}, 96, engine::Icon::Coin, palette::kGold);
  wallet.money = Label("Money", column, Anchor::At(1, 1), {-160, -170}, {240, 120}, "0", 72, palette::kWhite,
                       engine::TextAnchor::MiddleLeft);
  return wallet;
}

engine::Image* Box(const std::string& name, engine::Transform* parent, Anchor anchor, Vector2 pos, Vector2 size,
                   const Color& color, int radius) {
  engine::Image* image = Node(name, parent, anchor, pos, size)->Add<engine::Image>();
  image->color = color;
  if (radius > 0) {
    const int px = std::max(8, radius);
    // The sprite is two corners plus 8 pixels of straight edge, and the slice borders equal the
    // corner, so the middle stretches while the corners keep their shape. A radius of 60 gives a
    // 128-pixel sprite; radii from 1 to 7 are raised to 8.
    image->sprite = engine::SpriteFactory::RoundedRect(px * 2 + 8, px * 2 + 8, px);
    image->type = engine::ImageType::Sliced;
    for (float& b : image->sliceBorder) b = static_cast<float>(px);
  }
  return image;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, Anchor anchor, Vector2 pos, Vector2 size,
                    const std::string& text, int fontSize, const Color& color, engine::TextAnchor align, bool bold) {
  engine::Text* label = Node(name, parent, anchor, pos, size)->Add<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = align;
  label->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  // Long text runs past its rect instead of wrapping or being cut, so the rect places the text but
  // does not bound it.
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label->verticalOverflow = engine::VerticalWrapMode::Overflow;
  label->raycastTarget = false;
  return label;
}

engine::Image* IconImage(const std::string& name, engine::Transform* parent, Anchor anchor, Vector2 pos, float size,
                         engine::Icon icon, const Color& color) {
  engine::Image* image = Node(name, parent, anchor, pos, {size, size})->Add<engine::Image>();
  image->sprite = engine::SpriteFactory::MakeIcon(icon, 128);
  image->color = color;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, Anchor anchor, Vector2 pos, Vector2 size,
                           const Color& color, const std::string& caption, int fontSize,
                           std::function<void()> onClick) {
  // The corner radius is half the height, up to 60: a button 100 high gets fully round ends, one
  // 210 high gets corners of 60.
  engine::Image* back = Box(name, parent, anchor, pos, size, color, static_cast<int>(std::min(size.y * 0.5f, 60.0f)));
  engine::Button* button = back->sceneObject()->Add<engine::Button>();
  button->targetGraphic = back;
  button->pressedScale = kPressedScale;
  if (!caption.empty()) Label("Caption", back->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, caption, fontSize);
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

void AlphaFollower::OnLateFrame() {
  // When the source is gone the graphics keep the last alpha they were given. While it lives, any
  // alpha set on them elsewhere is overwritten; their colour is left alone.
  engine::Graphic* from = source.get();
  if (!from) return;
  for (engine::Graphic* g : sceneObject()->GetAll<engine::Graphic>()) g->color.a = from->color.a;
}

void PointerDownRelay::OnPointerDown(engine::PointerEvent&) {
  if (onDown) onDown();
}

std::shared_ptr<engine::AnimationClip> PulseClip(float peak, float period) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->wrapMode = engine::AnimationWrapMode::Loop;
  // The last key equals the first, so the loop restarts without a jump.
  clip->localScale = {{0.0f, {1, 1, 1}}, {period * 0.5f, {peak, peak, 1}}, {period, {1, 1, 1}}};
  return clip;
}

std::shared_ptr<engine::AnimationClip> SwingClip(Vector2 center, float amplitude, float period) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->wrapMode = engine::AnimationWrapMode::Loop;
  // Goes left first: with an amplitude of 100 and a period of 2 seconds, x is 100 below the centre
  // at 0.5 s and 100 above it at 1.5 s. The keys are whole positions, so the centre must be the
  // node's own local position or it will jump there.
  clip->localPosition = {{0.0f, {center.x, center.y, 0}},
                         {period * 0.25f, {center.x - amplitude, center.y, 0}},
                         {period * 0.75f, {center.x + amplitude, center.y, 0}},
                         {period, {center.x, center.y, 0}}};
  return clip;
}

std::shared_ptr<engine::AnimationClip> PunchClip(float peak, float duration) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->wrapMode = engine::AnimationWrapMode::Once;
  // Rises in the first 40% of the time and settles in the rest: over 0.5 s the peak comes at 0.2
  // s.
  clip->localScale = {{0.0f, {1, 1, 1}}, {duration * 0.4f, {peak, peak, 1}}, {duration, {1, 1, 1}}};
  return clip;
}

engine::Animation* AddAnimation(SceneObject* go, std::shared_ptr<engine::AnimationClip> clip, bool autoPlay) {
  engine::Animation* anim = go->Add<engine::Animation>();
  anim->clip = std::move(clip);
  anim->playAutomatically = autoPlay;
  return anim;
}

namespace {
// Coverage of a rounded rectangle at pixel centre (x, y), antialiased over one pixel.
float RoundedRectCoverage(float x, float y, float x0, float y0, float x1, float y1, float r) {
  // The nearest point of the rectangle shrunk by r, from which the distance is measured. With x
  // from 0 to 100 and r = 10, a point on the right edge at mid-height is 10 from it, so d is 0 and
  // the coverage 0.5. r must not exceed half of either side, or std::clamp gets its bounds
  // reversed.
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  const float d = std::hypot(x - cx, y - cy) - r;
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}
float CircleCoverage(float x, float y, float cx, float cy, float r) {
  return std::clamp(0.5f - (std::hypot(x - cx, y - cy) - r), 0.0f, 1.0f);
}
Color Over(const Color& dst, const Color& src, float coverage) {
  // The result's colour is already weighted by its alpha: half coverage of a full channel over the
  // empty start gives 0.5 with alpha 0.5.
  const float a = src.a * coverage;
  return {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
}
}  // namespace

std::shared_ptr<engine::Sprite> CarPicture(const Color& body, const Color& cabin, bool locked, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Color paint = locked ? Color::FromBytes(40, 46, 70) : body;
  const Color roof = locked ? Color::FromBytes(46, 52, 78) : cabin;
  const Color shade = locked ? Color::FromBytes(30, 34, 52) : Color{body.r * 0.7f, body.g * 0.7f, body.b * 0.7f, 1};
  const Color glass = locked ? Color::FromBytes(55, 62, 92) : Color::FromBytes(170, 220, 255);
  const Color tyre = Color::FromBytes(22, 22, 28);
  const Color rim = locked ? Color::FromBytes(60, 66, 90) : Color::FromBytes(205, 210, 220);
  auto tex = engine::Texture::Create(width, height);
  // Painted when first drawn or read: a run that shows nothing never paints it.
  tex->FillLater([=](std::vector<engine::Rgba8>& px) {
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const float x = static_cast<float>(i) + 0.5f, y = static_cast<float>(j) + 0.5f;
        Color c{0, 0, 0, 0};
        // Layers go from back to front, with y counted upwards: the wheels are centred at 0.24 of
        // the height and the roof ends at 0.82. The wheels come last, so they cover the body's
        // lower edge.
        c = Over(c, shade, RoundedRectCoverage(x, y, w * 0.04f, h * 0.22f, w * 0.96f, h * 0.36f, h * 0.05f));
        c = Over(c, paint, RoundedRectCoverage(x, y, w * 0.04f, h * 0.30f, w * 0.96f, h * 0.56f, h * 0.09f));
        c = Over(c, roof, RoundedRectCoverage(x, y, w * 0.24f, h * 0.48f, w * 0.72f, h * 0.82f, h * 0.14f));
        c = Over(c, glass, RoundedRectCoverage(x, y, w * 0.29f, h * 0.56f, w * 0.47f, h * 0.76f, h * 0.06f));
        c = Over(c, glass, RoundedRectCoverage(x, y, w * 0.50f, h * 0.56f, w * 0.67f, h * 0.76f, h * 0.06f));
        for (float cx : {w * 0.24f, w * 0.76f}) {
          c = Over(c, tyre, CircleCoverage(x, y, cx, h * 0.24f, h * 0.17f));
          c = Over(c, rim, CircleCoverage(x, y, cx, h * 0.24f, h * 0.08f));
        }
        px[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] = c.ToRgba8();
      }
    }
  });
  return engine::Sprite::Create(tex, {0, 0, w, h});
}

}  // namespace content::screens
