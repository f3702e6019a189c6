/*
 * Shows a text change step by step. TextTween reads the old text when it starts and rebuilds the
 * whole string through RevealedText on each step, so no partial text is carried over between
 * steps. RevealedText splits the text with TokenizeText, which keeps tags apart from visible
 * characters so that only the latter count towards progress.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/text_reveal.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace tween_detail {
namespace {

// Takes the length from the high bits of the lead byte: 0xC3 starts two bytes, 0xE2 three and 0xF0
// four.
size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray continuation byte counts as one character
}

// The result is never empty, because an empty custom set falls back to letters and digits. For a
// custom set the view points into `custom`, which must outlive it.
std::string_view ScrambleSet(ScrambleMode mode, const std::string& custom) {
  static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kDigits = "0123456789";
  static constexpr std::string_view kAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  switch (mode) {
    case ScrambleMode::Uppercase: return kUpper;
    case ScrambleMode::Lowercase: return kLower;
    case ScrambleMode::Numerals: return kDigits;
    case ScrambleMode::Custom: return custom.empty() ? kAll : std::string_view(custom);
    default: return kAll;
  }
}

class TextTween : public TweenCore {
 public:
  TextTween(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string end,
            double seconds, bool richText, ScrambleMode scramble, std::string chars)
      : m_getter(std::move(getter)),
        m_setter(std::move(setter)),
        m_end(std::move(end)),
        m_richText(richText),
        m_scramble(scramble),
        m_chars(std::move(chars)) {
    duration = seconds;
  }

 protected:
  void Startup() override {
    m_start = m_getter ? m_getter() : std::string();
    // Relative text is appended to the old one. From "AB" with "CD", an unscrambled reveal keeps
    // "AB" in view and adds "C" and "D" in the second half.
    if (relative) m_end = m_start + m_end;
  }
  // The loop index is ignored, so each loop reveals the same text.
  void Apply(double e, double, int) override {
    m_setter(RevealedText(m_start, m_end, e, m_richText, m_scramble, m_chars));
  }

 private:
  std::function<std::string()> m_getter;
  std::function<void(const std::string&)> m_setter;
  std::string m_end;
  std::string m_start;
  bool m_richText;
  ScrambleMode m_scramble;
  std::string m_chars;
};

}  // namespace

std::vector<TextToken> TokenizeText(std::string_view text, bool richText) {
  std::vector<TextToken> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // A '<' opens a tag only if a '>' follows before another '<', with something in between.
      // Thus "<>" is two visible characters, and in "a < b <i>" only "<i>" is a tag.
      if (close != std::string_view::npos && close > i + 1 &&
          (nextOpen == std::string_view::npos || nextOpen > close)) {
        tokens.push_back({std::string(text.substr(i, close - i + 1)), true});
        i = close + 1;
        continue;
      }
    }
    // Capped at the bytes left, so a sequence cut off at the end of the text stays in range. The
    // length is at least 1, so the loop always advances.
    size_t len = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
    tokens.push_back({std::string(text.substr(i, len)), false});
    i += len;
  }
  return tokens;
}

std::string RevealedText(const std::string& start, const std::string& end, double e, bool richText,
                         ScrambleMode scramble, const std::string& scrambleChars) {
  if (e >= 1.0) return end;
  std::vector<TextToken> tokens = TokenizeText(end, richText);
  int visible = 0;
  for (const TextToken& t : tokens) visible += t.tag ? 0 : 1;
  // Rounds half up: 5 characters at e = 0.5 give 3. Eases that dip below 0 count as 0.
  int settled = std::clamp(static_cast<int>(std::max(0.0, e) * visible + 0.5), 0, visible);

  std::string out;
  int shown = 0;
  for (const TextToken& t : tokens) {
    if (!t.tag) {
      // Stopping at the first hidden character, not at the last shown one, lets through the tags
      // that stand between them.
      if (shown == settled) break;
      ++shown;
    }
    out += t.text;
  }
  if (scramble != ScrambleMode::None) {
    std::string_view set = ScrambleSet(scramble, scrambleChars);
    // One random pick for each hidden character, drawn anew on every call, so the scrambled part
    // keeps changing.
    for (int k = settled; k < visible; ++k)
      out += set[static_cast<size_t>(Random::Range(0, static_cast<int>(set.size())))];
    return out;
  }
  // Unscrambled: the old text, tags left out, fills the positions not revealed yet.
  std::vector<TextToken> old = TokenizeText(start, richText);
  int index = 0;
  for (const TextToken& t : old) {
    if (t.tag) continue;
    // With "HELLO" turning into "BYE" and one character settled, this gives "B" + "ELLO". Leftover
    // old characters past the new length stay until e reaches 1.
    if (index++ >= settled) out += t.text;
  }
  return out;
}

}  // namespace tween_detail

Tween Tweens::ToText(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                     std::string endValue, float duration, bool richText, ScrambleMode scramble,
                     std::string scrambleChars) {
  auto core = std::make_shared<tween_detail::TextTween>(std::move(getter), std::move(setter), std::move(endValue),
                                                        duration, richText, scramble, std::move(scrambleChars));
  tween_detail::Register(core);
  return Tween(core);
}

}  // namespace engine
