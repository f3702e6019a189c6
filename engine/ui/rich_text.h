#pragma once
// Rich text: the markup subset labels understand — <b>...</b>, <color=#rrggbb>...</color> (also
// #rrggbbaa) and <size=n>...</size>, nested freely. Anything else that looks like a tag (an
// unknown name, a bad value, a closing tag with nothing open) is shown as plain text, so a
// typo is visible instead of swallowing the label. Tags left open run to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct TextRun {
  std::string text;
  bool bold = false;
  std::optional<Color> color;  // none: the label's colour
  std::optional<float> size;   // none: the label's font size
  bool operator==(const TextRun&) const = default;
};

namespace richtext {
// Splits marked-up text into runs of uniform style (adjacent runs differ in style).
std::vector<TextRun> Parse(std::string_view text);
// The text without its markup.
std::string Strip(std::string_view text);
}  // namespace richtext

}  // namespace engine
