/*
 * Builds the error for an unreadable asset, joining file, position and problem into one message,
 * and turns a byte offset into the line and column it shows.
 */
#include "engine/assets/asset_error.h"

#include <algorithm>

namespace engine {

namespace {
std::string Compose(const std::string& file, const std::string& position, const std::string& problem) {
  return position.empty() ? file + ": " + problem : file + ": " + position + ": " + problem;
}
}  // namespace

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

}  // namespace engine
