/*
 * Loads TrueType files, bakes their glyphs into one atlas texture per pixel size, and finds the
 * default regular and bold faces. Glyph and Atlas both go through Bake, which does the work on the
 * first request for a size and answers from m_sizes afterwards. The default faces live in one
 * shared Faces object, filled on the first call to Font::Regular or Font::Bold and emptied by
 * Font::Unload. DecodeUtf8 turns text into the code points that Glyph looks up.
 */
#include "engine/ui/font.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Printable ASCII, Latin-1 and a few symbols the game's labels use (bullet, ellipsis, euro).
struct CodeRange {
  uint32_t first;
  int count;
};
// Each entry is a first code point and a count, 198 glyphs in all; the last one covers the arrows
// 8593 to 8596. The first range must keep '?', which Bake uses as the fallback glyph.
constexpr CodeRange kRanges[] = {{32, 95}, {160, 96}, {8226, 1}, {8230, 1}, {8364, 1}, {8593, 4}};

}  // namespace

// stb_truetype keeps a pointer to the font bytes in here, so m_data must stay unchanged for as
// long as this is used.
struct FontFace::Info {
  stbtt_fontinfo font;
};

struct FontFace::Sized {
  std::shared_ptr<Texture> atlas;
  std::map<uint32_t, GlyphInfo> glyphs;
  GlyphInfo fallback;
};

// Defined here because deleting Info and Sized needs their full definitions.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Font: cannot read '" + path + "'");
    return nullptr;
  }
  std::unique_ptr<FontFace> f(new FontFace());
  f->m_path = path;
  f->m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->m_info = std::make_unique<Info>();
  // Anything under 12 bytes is too short for a font header and is turned away before stb_truetype
  // reads it. Index 0 picks the first font of a collection.
  const int offset = f->m_data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(f->m_data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->m_info->font, f->m_data.data(), offset)) {
    Log::Error("Font: '" + path + "' is not a TrueType font");
    return nullptr;
  }
  return f;
}

// Pixel size means the em size here, the same convention Bake uses, so metrics and baked glyphs
// agree.
float FontFace::Scale(int pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&m_info->font, static_cast<float>(pixelSize));
}

float FontFace::Ascent(int pixelSize) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&m_info->font, &a, &d, &g);
  return static_cast<float>(a) * Scale(pixelSize);
}

float FontFace::Descent(int pixelSize) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&m_info->font, &a, &d, &g);
  // The font stores descent as a negative number below the baseline; the result is a positive
  // distance.
  return static_cast<float>(-d) * Scale(pixelSize);
}

float FontFace::LineHeight(int pixelSize) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&m_info->font, &a, &d, &g);
  // Descent is negative, so subtracting it adds its depth: 1900, -500 and a gap of 0 make 2400
  // font units, or 18.75 pixels at size 16 with 2048 units per em.
  return static_cast<float>(a - d + g) * Scale(pixelSize);
}

float FontFace::Kerning(uint32_t a, uint32_t b, int pixelSize) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&m_info->font, static_cast<int>(a), static_cast<int>(b))) *
         Scale(pixelSize);
}

FontFace::Sized& FontFace::Bake(int pixelSize) {
  // Clamped before the lookup, so sizes out of range share the entry of the nearest limit.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto it = m_sizes.find(pixelSize);
  if (it != m_sizes.end()) return *it->second;

  auto sized = std::make_unique<Sized>();
  std::vector<stbtt_packedchar> packed;
  std::vector<stbtt_pack_range> ranges;
  int total = 0;
  for (const CodeRange& r : kRanges) total += r.count;
  packed.resize(static_cast<size_t>(total));
  // Grow the atlas until every glyph fits: 96 pixels of height per 512-wide row of ASCII is
  // the rough need, so start near that and double.
  int dim = 128;
  while (dim < pixelSize * 10 && dim < 4096) dim *= 2;
  std::vector<unsigned char> bitmap;
  // At 32 pixels the first try is 512, since 128 and 256 are below 320. Leaving by break skips the
  // doubling, so dim still matches the bitmap afterwards.
  for (;; dim *= 2) {
    bitmap.assign(static_cast<size_t>(dim) * dim, 0);
    ranges.clear();
    int at = 0;
    for (const CodeRange& r : kRanges) {
      stbtt_pack_range pr{};
      // The macro marks the size as an em size; a plain number would mean the height from ascent
      // to descent and disagree with Scale.
      pr.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
      pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
      pr.num_chars = r.count;
      // Each range writes to its own slice, the second one starting at index 95. packed got its
      // full size beforehand, so these pointers stay valid.
      pr.chardata_for_range = packed.data() + at;
      at += r.count;
      ranges.push_back(pr);
    }
    stbtt_pack_context pc;
    // One pixel of padding keeps bilinear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, bitmap.data(), dim, dim, 0, 1, nullptr)) break;
    const int ok = stbtt_PackFontRanges(&pc, m_data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    // 4096 is the last size tried; its result is taken whether or not every glyph was packed.
    if (ok || dim >= 4096) break;
  }

  // The atlas keeps a byte of coverage per pixel and makes its white pixels from it when they
  // are needed (the device lets them go after the upload). The bitmap's first row is its top;
  // texture rows start at the bottom.
  auto atlas = Texture::Create(dim, dim);
  // The callback owns the coverage through a shared pointer, so it can run after Bake returns, and
  // copies of it share one buffer. bitmap is moved from and must not be read below.
  atlas->FillLater([dim, coverage = std::make_shared<const std::vector<unsigned char>>(std::move(bitmap))](
                       std::vector<Rgba8>& px) {
    for (int y = 0; y < dim; ++y)
      for (int x = 0; x < dim; ++x)
        px[static_cast<size_t>(dim - 1 - y) * dim + x] = {255, 255, 255, (*coverage)[static_cast<size_t>(y) * dim + x]};
  });
  atlas->SetFilterMode(FilterMode::Bilinear);
  atlas->SetWrapMode(TextureWrapMode::Clamp);
  atlas->SetName("glyphs " + std::to_string(pixelSize) + "px");
  sized->atlas = atlas;

  const float inv = 1.0f / static_cast<float>(dim);
  int at = 0;
  // Walks the ranges in the order they were packed, so that at finds the right entry for each code
  // point.
  for (const CodeRange& r : kRanges)
    for (int k = 0; k < r.count; ++k, ++at) {
      const stbtt_packedchar& c = packed[static_cast<size_t>(at)];
      GlyphInfo g;
      g.x0 = c.xoff;
      g.x1 = c.xoff2;
      // stb_truetype measures y downwards from the baseline and GlyphInfo upwards, so the edges
      // swap and change sign: yoff -12 and yoff2 3 become y1 = 12 and y0 = -3.
      g.y0 = -c.yoff2;
      g.y1 = -c.yoff;
      g.u0 = c.x0 * inv;
      g.u1 = c.x1 * inv;
      // Matches the row flip in the atlas: with dim 256, a glyph whose lower edge is at bitmap row
      // 64 gets v0 = 0.75.
      g.v0 = 1.0f - c.y1 * inv;
      g.v1 = 1.0f - c.y0 * inv;
      g.advance = c.xadvance;
      sized->glyphs[r.first + static_cast<uint32_t>(k)] = g;
    }
  sized->fallback = sized->glyphs['?'];
  return *m_sizes.emplace(pixelSize, std::move(sized)).first->second;
}

// A code point outside the baked ranges gets the '?' glyph.
const GlyphInfo& FontFace::Glyph(uint32_t codepoint, int pixelSize) {
  Sized& s = Bake(pixelSize);
  auto it = s.glyphs.find(codepoint);
  return it != s.glyphs.end() ? it->second : s.fallback;
}

const Texture* FontFace::Atlas(int pixelSize) { return Bake(pixelSize).atlas.get(); }

namespace {

struct Faces {
  bool tried = false;
  std::unique_ptr<FontFace> regular, bold;
};

Faces& F() {
  static Faces f;
  return f;
}

void LoadDefaults() {
  Faces& f = F();
  if (f.tried) return;
  // Set before the search, so a missing font is looked for and logged once rather than on every
  // request, until Unload clears it.
  f.tried = true;
  const std::string regular = Font::FindFile("DejaVu Sans:style=Book", "DejaVu Sans");
  if (!regular.empty()) f.regular = FontFace::Load(regular);
  if (!f.regular) {
    Log::Error("Font: DejaVu Sans not found through fontconfig; labels draw no text (install fonts-dejavu-core)");
    return;
  }
  // Bold labels (titles, buttons, numbers) take a rounded face (fonts-comfortaa) where the system
  // has it, else DejaVu's bold.
  std::string bold = Font::FindFile("Comfortaa:style=Bold", "Comfortaa");
  if (bold.empty()) bold = Font::FindFile("DejaVu Sans:style=Bold", "DejaVu Sans");
  // If both searches lead to the same file it is not loaded twice; Bold then returns the regular
  // face.
  if (!bold.empty() && bold != regular) f.bold = FontFace::Load(bold);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser build carries its fonts in its data package, under /fonts, named as their
// packages name them: "DejaVu Sans:style=Bold" is /fonts/DejaVuSans-Bold.ttf, the book
// (regular) style has no suffix.
std::string Font::FindFile(const std::string& pattern, const std::string& family) {
  std::string style;
  // 7 is the length of ":style=", so the rest of the pattern is the style name.
  if (const size_t at = pattern.find(":style="); at != std::string::npos) style = pattern.substr(at + 7);
  std::string name;
  for (char c : family)
    if (c != ' ') name += c;
  if (!style.empty() && style != "Book" && style != "Regular") name += "-" + style;
  const std::string path = "/fonts/" + name + ".ttf";
  // With an error code, a failing lookup gives an empty result instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}
#else
std::string Font::FindFile(const std::string& pattern, const std::string& family) {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (pat) {
    // Both substitutions have to come before FcFontMatch, which expects a pattern completed by
    // them.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &res)) {
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      // fontconfig always answers with some font; only the family asked for will do.
      if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam &&
          family == reinterpret_cast<const char*>(fam) &&
          FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        result = reinterpret_cast<const char*>(file);
      // file points into match, so the path has to be copied into result before this.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return result;
}
#endif

FontFace* Font::Regular() {
  LoadDefaults();
  return F().regular.get();
}

// Null only when neither face could be loaded.
FontFace* Font::Bold() {
  LoadDefaults();
  return F().bold ? F().bold.get() : F().regular.get();
}

// Destroys the faces, so pointers obtained from Regular or Bold must not be used afterwards; the
// next call to either loads them again.
void Font::Unload() {
  F().regular.reset();
  F().bold.reset();
  F().tried = false;
}

// Reads one code point and moves i past the bytes used; i must be below s.size() on entry.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  // A byte that cannot start a sequence is consumed alone and becomes the replacement character.
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte: E2 80 A2 starts with 2, then grows to 128 and to
  // 8226, the bullet.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts with it and a cut-off sequence
    // does not swallow the character after it.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace engine
