/*
 * Builds the message of an asset error from file, position and problem, and makes the two kinds of
 * position it can carry: line and column for text, JSON pointers for values.
 */
#include "engine/assets/asset_error.h"

#include <algorithm>

namespace engine {

namespace {
std::string Compose(const std::string& file, const std::string& position, const std::string& problem) {
  return position.empty() ? file + ": " + problem : file + ": " + position + ": " + problem;
}
}  // namespace

// The base is initialised before the members, so Compose reads the strings before they are moved
// from.
AssetError::AssetError(std::string file, std::string position, std::string problem)
    : std::runtime_error(Compose(file, position, problem)),
      m_file(std::move(file)),
      m_position(std::move(position)),
      m_problem(std::move(problem)) {}

std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string PointerChild(const std::string& pointer, std::string_view key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~')
      escaped += "~0";
    else if (c == '/')
      escaped += "~1";
    else
      escaped += c;
  }
  return pointer + "/" + escaped;
}

std::string PointerChild(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

}  // namespace engine
