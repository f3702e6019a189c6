/*
 * Character edits and counts that compare single char values, so a character encoded in several
 * bytes is not handled as one unit.
 */
#include "game/framework/string_extensions.h"

#include <algorithm>

namespace Zestkit::Extensions {

std::optional<std::string> StringCharExtensions::ReplaceAt(const std::optional<std::string>& input, int index,
                                                           char ch) {
  // Dereferencing below gives a std::string, which selects the other overload instead of calling
  // this one again.
  if (!input) return input;
  return ReplaceAt(*input, index, ch);
}

std::string StringCharExtensions::ReplaceAt(const std::string& input, int index, char ch) {
  if (index < 0 || static_cast<size_t>(index) >= input.size()) return input;
  std::string copy = input;
  copy[static_cast<size_t>(index)] = ch;
  return copy;
}

int StringCharExtensions::Count(const std::string& input, char ch) {
  return static_cast<int>(std::count(input.begin(), input.end(), ch));
}

std::string StringCharExtensions::RemoveChar(const std::string& input, char ch) {
  std::string copy;
  // Characters are only dropped, so this capacity is enough for the whole loop.
  copy.reserve(input.size());
  for (char c : input)
    if (c != ch) copy.push_back(c);
  return copy;
}

}  // namespace Zestkit::Extensions
