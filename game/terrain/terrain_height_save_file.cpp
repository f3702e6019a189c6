#include "game/terrain/terrain_height_save_file.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/assets/assets.h"
#include "engine/core/std_compat.h"

namespace Quorvel::Crestrun {

namespace {

// A baked height file is one object with one long array of plain numbers. Building a JSON tree of
// that and reading it back element by element costs a third of a level build, so that shape is
// read directly. The scan accepts only text the general reader reads to the very same floats and
// gives up at anything else (other members, odd whitespace, numbers out of float range), leaving
// the general reader to read it or to report its fault.
class PlainHeightsScan {
 public:
  explicit PlainHeightsScan(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

  bool Read(std::vector<float>& out) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (!TakeWord("\"heights\"")) return false;
    SkipSpace();
    if (!Take(':')) return false;
    SkipSpace();
    if (!Take('[')) return false;
    SkipSpace();
    if (!Take(']')) {
      for (;;) {
        float v = 0.0f;
        if (!Number(v)) return false;
        out.push_back(v);
        SkipSpace();
        if (Take(']')) break;
        if (!Take(',')) return false;
        SkipSpace();
      }
    }
    SkipSpace();
    if (!Take('}')) return false;
    SkipSpace();
    return m_p == m_end;
  }

 private:
  void SkipSpace() {
    while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }
  bool Take(char c) {
    if (m_p == m_end || *m_p != c) return false;
    ++m_p;
    return true;
  }
  bool TakeWord(std::string_view w) {
    if (static_cast<size_t>(m_end - m_p) < w.size() || std::string_view(m_p, w.size()) != w) return false;
    m_p += w.size();
    return true;
  }
  bool Digits() {
    const char* start = m_p;
    while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
    return m_p != start;
  }

  // One number in JSON's own grammar (from_chars alone would also take "01", "1." or "inf").
  bool Number(float& out) {
    const char* start = m_p;
    Take('-');
    if (m_p == m_end) return false;
    if (*m_p == '0') {
      ++m_p;
    } else if (!Digits()) {
      return false;
    }
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (!Digits()) return false;
    }
    if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
      integer = false;
      ++m_p;
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    double d = 0.0;
    const auto [end, ec] = engine::compat::FromChars(start, m_p, d);
    if (ec != std::errc() || end != m_p) return false;
    // The general reader keeps a whole number as an integer, and there is no integer minus zero.
    if (integer && d == 0.0) d = 0.0;
    if (!engine::reflect_detail::FitsFloat<float>(d)) return false;
    out = static_cast<float>(d);
    return true;
  }

  const char* m_p;
  const char* m_end;
};

}  // namespace

TerrainHeightSaveFile ReadHeightSaveFile(std::string_view json, std::string_view source) {
  TerrainHeightSaveFile file;
  if (PlainHeightsScan(json).Read(file.heights)) return file;
  return engine::Assets::FromJson<TerrainHeightSaveFile>(json, source);
}

TerrainHeightSaveFile LoadHeightSaveFile(std::string_view path) {
  return ReadHeightSaveFile(engine::Assets::ReadText(path), path);
}

}  // namespace Quorvel::Crestrun
