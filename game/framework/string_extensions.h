#pragma once
// Character helpers on strings; each returns a new string.
#include <optional>
#include <string>

namespace Zestkit::Extensions {

struct StringCharExtensions {
  // The input itself when it is absent or `index` is not inside it.
  static std::optional<std::string> ReplaceAt(const std::optional<std::string>& input, int index, char ch);
  static std::string ReplaceAt(const std::string& input, int index, char ch);
  static int Count(const std::string& input, char ch);
  static std::string RemoveChar(const std::string& input, char ch);
};

}  // namespace Zestkit::Extensions
