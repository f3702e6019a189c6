#pragma once
// Font: a TrueType face rasterised on demand into glyph atlases, one per pixel size (and one
// per face: regular and bold). Labels bake at the size they appear on screen, so text stays
// sharp under any canvas scale. The default faces are DejaVu Sans, found through fontconfig.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

struct GlyphInfo {
  // Quad relative to the pen on the baseline, pixels, y up.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas uv (v up)
  float advance = 0;                     // pixels
};

class FontFace {
 public:
  // Loads a .ttf file; nullptr (with a logged error naming the file) when it cannot be used.
  static std::unique_ptr<FontFace> Load(const std::string& path);
  ~FontFace();

  // Glyph of a codepoint at a pixel size (1..512); codepoints the atlas lacks map to '?'.
  const GlyphInfo& Glyph(uint32_t codepoint, int pixelSize);
  const Texture* Atlas(int pixelSize);
  float Ascent(int pixelSize) const;   // pixels above the baseline
  float Descent(int pixelSize) const;  // pixels below the baseline (positive)
  float LineHeight(int pixelSize) const;
  float Kerning(uint32_t a, uint32_t b, int pixelSize) const;
  const std::string& path() const { return m_path; }

 private:
  struct Sized;
  FontFace() = default;
  Sized& Bake(int pixelSize);
  float Scale(int pixelSize) const;

  std::string m_path;
  std::vector<unsigned char> m_data;
  struct Info;
  std::unique_ptr<Info> m_info;
  std::map<int, std::unique_ptr<Sized>> m_sizes;
};

class Font {
 public:
  // The default regular and bold faces; nullptr after one logged error when DejaVu Sans cannot
  // be found (install fonts-dejavu-core). The bold face falls back to the regular one.
  static FontFace* Regular();
  static FontFace* Bold();
  // The file fontconfig matches for a pattern such as "DejaVu Sans:bold", when its family is
  // the one asked for; empty otherwise.
  static std::string FindFile(const std::string& pattern, const std::string& family);
  // Frees the faces and atlases (tests that count leaks call it; they reload on demand).
  static void Unload();
};

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes decode as U+FFFD.
uint32_t DecodeUtf8(const std::string& s, size_t& i);

}  // namespace engine
