#pragma once
// Image: a sprite (or a plain colour) stretched over its rect. Filled images draw only part of
// it: horizontal and vertical fills crop from an edge, radial-360 fills sweep a sector around
// the centre starting at the fill origin.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Fill origins. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;  // one of the origin enums above, as an int
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced: the sprite's border (left, bottom, right, top) in sprite pixels, drawn at
  // borderScale canvas units per pixel while the middle stretches.
  float sliceBorder[4] = {0, 0, 0, 0};
  float borderScale = 1.0f;

  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float v);  // clamped to 0..1

  const TextureBase* mainTexture() const override;
  void PopulateMesh(std::vector<UIVertex>& out) const override;
  float preferredWidth() const override;
  float preferredHeight() const override;
  // Sets sizeDelta to the sprite's pixel size.
  void SetNativeSize();

 private:
  Rect DrawRect() const;
  void AddSliced(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) const;
  void AddRadial(std::vector<UIVertex>& out, const Rect& r, const Rect& uv, const Color& c) const;
  float m_fillAmount = 1.0f;
};

}  // namespace engine
