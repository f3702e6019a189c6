#pragma once
// The text a text tween shows part way through; exposed for the UI module and tests.
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/tweens.h"

namespace engine::tween_detail {

struct TextToken {
  std::string text;  // one character (UTF-8 code point) or one whole rich-text tag
  bool tag = false;
};

std::vector<TextToken> TokenizeText(std::string_view text, bool richText);

// At eased fraction e: the first round(e * n) of the n visible characters of `end` (with the
// tags among them), then scrambled characters for the rest, or without scrambling the characters
// of `start` from the same position on. e >= 1 gives `end` exactly.
std::string RevealedText(const std::string& start, const std::string& end, double e, bool richText,
                         ScrambleMode scramble, const std::string& scrambleChars);

}  // namespace engine::tween_detail
