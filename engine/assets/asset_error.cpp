#include "engine/assets/asset_error.h"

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

}  // namespace engine
