#pragma once
// Text: a label drawn from the default font. Sizes are canvas units; glyphs are baked at the
// size they appear on screen. With richText the markup of rich_text.h styles parts of the label.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

// One laid-out glyph, in the label's local space (canvas units).
struct PlacedGlyph {
  uint32_t codepoint;
  Rect quad;
  Rect uv;
  Color color;
  int pixelSize;
  bool bold;
  int line;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> lineWidths;  // canvas units
  // Where a caret before codepoint i stands (x, line bottom, 0, line height), one per codepoint
  // of the shown text plus one after the last.
  std::vector<Rect> caretStops;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = true;
  float lineSpacing = 1.0f;  // multiple of the font's line height

  void SetText(std::string t) { text = std::move(t); }

  // Lays the label out in its rect at a canvas scale (screen pixels per canvas unit).
  TextLayout Layout(float canvasScale) const;
  void PopulateMesh(std::vector<UIVertex>& out) const override;
  // One draw per glyph atlas used (sizes, bold).
  void BuildDraws(std::vector<UIDraw>& out) const override;

  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  TextLayout LayoutIn(float canvasScale, float wrapWidth, const Rect& rect, bool truncate) const;
  float CanvasScaleFactor() const;
};

}  // namespace engine
