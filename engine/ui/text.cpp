/*
 * Turns a label's string into glyph quads and caret stops. LayoutIn flattens the styled runs into
 * one item per code point, breaks the items into lines, measures those, decides how many show and
 * places them. The later stages find their glyphs by item index, so the item list must not change
 * between them. Fonts are measured in baked pixels and divided by the canvas scale, which gives
 * positions in canvas units. Nothing is kept between calls: drawing and size queries each run the
 * layout afresh.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <map>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace engine {

namespace {

struct Item {
  uint32_t cp;
  int px;  // baked pixel size
  bool bold;
  Color color;
  FontFace* face;
  // Kerning is not part of it; PlaceLines adds that between neighbours.
  float advance;  // canvas units
};

// Share of the spare width that goes before a line: a 60-unit line in a 100-unit rect starts 20 in
// at 0.5 and 40 in at 1.
float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

float AlignY(TextAnchor a) {  // 0 = top
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

// Half-open range of item indices. A newline or wrapping space sits at `to` and belongs to no
// line; where a word is split, `to` is also the next line's `from`.
struct Line {
  size_t from, to;
};

struct Metrics {
  float height, ascent, width;
};

// One item per code point of the label, each with the face, size and colour its run gives it.
std::vector<Item> ItemsOf(const Text& label, float scale, FontFace* regular, FontFace* boldFace) {
  std::vector<TextRun> runs;
  if (label.richText) {
    runs = richtext::Parse(label.text);
  } else {
    runs.emplace_back();
    runs.back().text = label.text;
  }
  std::vector<Item> items;
  const Color base = label.vertexColor();
  for (const TextRun& run : runs) {
    const float size = run.size ? *run.size : static_cast<float>(label.fontSize);
    // Size 14 at scale 1.5 bakes at 21 pixels; the lower bound keeps tiny sizes from rounding to
    // 0.
    const int px = std::clamp(math::RoundToInt(size * scale), 1, 512);
    const bool bold = run.bold || label.fontStyle == FontStyle::Bold;
    FontFace* face = bold ? boldFace : regular;
    // A tagged colour replaces the label's, but fades (the label's alpha) and tints still apply.
    const Color c =
        run.color ? Color(run.color->r, run.color->g, run.color->b, run.color->a * label.color.a) * label.tint() : base;
    // The loop has no step of its own because DecodeUtf8 moves i past the bytes it reads.
    for (size_t i = 0; i < run.text.size();) {
      const uint32_t cp = DecodeUtf8(run.text, i);
      // Makes no item, so "\r\n" is a single break and caret indices do not count the '\r'.
      if (cp == '\r') continue;
      const float adv = cp == '\n' ? 0.0f : face->Glyph(cp, px).advance / scale;
      items.push_back({cp, px, bold, c, face, adv});
    }
  }
  return items;
}

// Greedy word wrap: break at the last space that keeps the line inside the width, or before
// the glyph that overflows when a single word is wider than the line.
std::vector<Line> WrapLines(const std::vector<Item>& items, float wrapWidth) {
  std::vector<Line> lines;
  size_t start = 0;
  float x = 0;
  long lastSpace = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const uint32_t cp = items[i].cp;
    if (cp == '\n') {
      lines.push_back({start, i});
      start = i + 1;
      x = 0;
      lastSpace = -1;
      continue;
    }
    // Spaces never start a wrap, so they may hang past the edge, and i > start keeps at least one
    // glyph on each line. With 10-unit glyphs and a width of 50, "abc def" reaches exactly 50 at
    // 'd' and wraps at 'e': the first line is items 0 to 2 and the next starts at 'd'.
    if (wrapWidth > 0 && cp != ' ' && i > start && x + items[i].advance > wrapWidth + 1e-3f) {
      if (lastSpace >= static_cast<long>(start)) {
        lines.push_back({start, static_cast<size_t>(lastSpace)});
        start = static_cast<size_t>(lastSpace) + 1;
      } else {
        lines.push_back({start, i});
        start = i;
      }
      x = 0;
      // Glyphs after the break move to the new line, so their width is counted again before item i
      // is added.
      for (size_t k = start; k < i; ++k) x += items[k].advance;
      lastSpace = -1;
    }
    if (cp == ' ') lastSpace = static_cast<long>(i);
    x += items[i].advance;
  }
  // Runs even when nothing is left, so an empty label has one line and a final newline opens an
  // empty one.
  lines.push_back({start, items.size()});
  return lines;
}

// Each line's height (the tallest glyph's line height, or the label's own size when the line is
// empty), ascent and visible width.
std::vector<Metrics> MeasureLines(const std::vector<Item>& items, const std::vector<Line>& lines, FontFace* regular,
                                  int basePx, float scale, float lineSpacing) {
  std::vector<Metrics> metrics;
  for (const Line& ln : lines) {
    Metrics m{0, 0, 0};
    float x = 0, visible = 0;
    for (size_t k = ln.from; k < ln.to; ++k) {
      const Item& it = items[k];
      m.height = std::max(m.height, it.face->LineHeight(it.px) / scale);
      m.ascent = std::max(m.ascent, it.face->Ascent(it.px) / scale);
      x += it.advance;
      if (it.cp != ' ') visible = x;
    }
    // An empty line has no glyph to take a height from; without this, blank lines would collapse.
    if (ln.from == ln.to) {
      m.height = regular->LineHeight(basePx) / scale;
      m.ascent = regular->Ascent(basePx) / scale;
    }
    // The ascent is left unscaled, so extra line spacing falls below the baseline.
    m.height *= lineSpacing;
    m.width = visible;  // trailing spaces do not push an aligned line off centre
    metrics.push_back(m);
  }
  return metrics;
}

// How many lines show and their total height. Lines that do not fit a truncating rect are
// dropped, but the first always shows.
size_t ShownLines(const std::vector<Metrics>& metrics, const Rect& rect, bool truncate, float& total) {
  total = 0;
  for (const Metrics& m : metrics) total += m.height;
  // A rect without a positive height sets no limit.
  if (!truncate || !(rect.height > 0)) return metrics.size();
  float h = 0;
  size_t shown = 0;
  for (const Metrics& m : metrics) {
    // With a height of 40 and lines of 18, two lines show (36) and the third would reach 54. The
    // total then becomes 36, so alignment ignores the dropped lines.
    if (shown > 0 && h + m.height > rect.height + 1e-3f) break;
    h += m.height;
    ++shown;
  }
  total = h;
  return shown;
}

// The glyph quads and caret stops of the shown lines, each line aligned in the rect.
void PlaceLines(const std::vector<Item>& items, const std::vector<Line>& lines, const std::vector<Metrics>& metrics,
                size_t shown, float total, float scale, const Rect& rect, TextAnchor alignment, TextLayout& out) {
  // y grows upwards. A 36-unit block centred in a 100-unit rect starts 32 below the top; a block
  // taller than the rect gives a negative share and spills out evenly on both sides.
  float top = rect.yMax() - (rect.height - total) * AlignY(alignment);
  // Items on dropped lines keep an empty stop. Where a word is split, the earlier line writes the
  // stop at the break and the next shown line overwrites it, so lines must be placed in order.
  out.caretStops.assign(items.size() + 1, Rect{});
  for (size_t li = 0; li < shown; ++li) {
    const Line& ln = lines[li];
    const Metrics& m = metrics[li];
    const float baseline = top - m.ascent;
    float pen = rect.x + (rect.width - m.width) * AlignX(alignment);
    for (size_t k = ln.from; k < ln.to; ++k) {
      const Item& it = items[k];
      // A kerning pair needs one face and one size, so it is skipped where either changes and at
      // the start of a line.
      if (k > ln.from && items[k - 1].face == it.face && items[k - 1].px == it.px)
        pen += it.face->Kerning(items[k - 1].cp, it.cp, it.px) / scale;
      out.caretStops[k] = {pen, top - m.height, 0.0f, m.height};
      const GlyphInfo& g = it.face->Glyph(it.cp, it.px);
      // Spaces and glyphs without an image get no quad but still move the pen, so glyph indices do
      // not match item indices.
      if (it.cp != ' ' && g.x1 > g.x0) {
        PlacedGlyph pg;
        pg.codepoint = it.cp;
        pg.quad =
            Rect::MinMaxRect(pen + g.x0 / scale, baseline + g.y0 / scale, pen + g.x1 / scale, baseline + g.y1 / scale);
        pg.uv = Rect::MinMaxRect(g.u0, g.v0, g.u1, g.v1);
        pg.color = it.color;
        pg.pixelSize = it.px;
        pg.bold = it.bold;
        pg.line = static_cast<int>(li);
        out.glyphs.push_back(pg);
      }
      pen += it.advance;
    }
    // The break (newline or wrapping space) after the line, or the end of the text.
    if (ln.to < out.caretStops.size()) out.caretStops[ln.to] = {pen, top - m.height, 0.0f, m.height};
    out.lineWidths.push_back(m.width);
    out.width = std::max(out.width, m.width);
    top -= m.height;
  }
}

}  // namespace

float Text::CanvasScaleFactor() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

// A wrap width of 0 turns wrapping off in WrapLines. Without a RectTransform the rect is empty, so
// the text neither wraps nor truncates.
TextLayout Text::Layout(float canvasScale) const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  return LayoutIn(canvasScale, horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f, r,
                  verticalOverflow == VerticalWrapMode::Truncate);
}

TextLayout Text::LayoutIn(float scale, float wrapWidth, const Rect& rect, bool truncate) const {
  TextLayout out;
  FontFace* regular = Font::Regular();
  if (!regular) return out;
  // Every measure is divided by the scale; the negated test catches NaN as well as zero and
  // negative values.
  if (!(scale > 0)) scale = 1.0f;

  const std::vector<Item> items = ItemsOf(*this, scale, regular, Font::Bold());
  const std::vector<Line> lines = WrapLines(items, wrapWidth);
  const int basePx = std::clamp(math::RoundToInt(static_cast<float>(fontSize) * scale), 1, 512);
  const std::vector<Metrics> metrics = MeasureLines(items, lines, regular, basePx, scale, lineSpacing);
  float total = 0;
  const size_t shown = ShownLines(metrics, rect, truncate, total);
  PlaceLines(items, lines, metrics, shown, total, scale, rect, alignment, out);
  out.height = total;
  return out;
}

// Puts all quads in one list whatever their atlas; BuildDraws is the one that separates them.
void Text::PopulateMesh(std::vector<UIVertex>& out) const {
  for (const PlacedGlyph& g : Layout(CanvasScaleFactor()).glyphs) uimesh::AddQuad(out, g.quad, g.uv, g.color);
}

void Text::BuildDraws(std::vector<UIDraw>& out) const {
  const TextLayout layout = Layout(CanvasScaleFactor());
  FontFace* regular = Font::Regular();
  if (!regular) return;
  // Maps (bold, pixel size) to an index in `out`. An index stays valid when push_back reallocates,
  // and it allows for draws already in the list.
  std::map<std::pair<bool, int>, size_t> slot;
  for (const PlacedGlyph& g : layout.glyphs) {
    const auto key = std::make_pair(g.bold, g.pixelSize);
    auto it = slot.find(key);
    if (it == slot.end()) {
      FontFace* face = g.bold ? Font::Bold() : regular;
      // The size is read before the push, so it is the index the new draw will get.
      it = slot.emplace(key, out.size()).first;
      out.push_back({face->Atlas(g.pixelSize), {}});
    }
    uimesh::AddQuad(out[it->second].second, g.quad, g.uv, g.color);
  }
}

// Measured without wrapping or truncation, so the label's current rect has no influence.
float Text::preferredWidth() const { return LayoutIn(CanvasScaleFactor(), 0.0f, Rect{}, false).width; }

// When wrapping, the answer depends on the rect's current width, so the width must be settled
// before the height is asked for. Truncation is off so that the full text is counted.
float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  return LayoutIn(CanvasScaleFactor(), horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f, r, false)
      .height;
}

}  // namespace engine
