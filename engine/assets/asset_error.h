#pragma once
// AssetError: an authored file that cannot be read as the record asked for. The message names
// the file, the position in it and what was expected, e.g.
//   "progression/upgrade_data.json: /Engine/2/Price: expected int, found string \"ten\""
//   "levels/funnel.json: line 4, column 9: syntax error: ..."
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AssetError : public std::runtime_error {
 public:
  AssetError(std::string file, std::string position, std::string problem);

  const std::string& file() const { return m_file; }
  // A JSON pointer ("/Bands/2/Color") for a value of the wrong type, or "line L, column C" for a
  // syntax error; empty when the file as a whole is the problem (missing, unreadable).
  const std::string& position() const { return m_position; }
  // What was wrong: "expected float, found string \"fast\"".
  const std::string& problem() const { return m_problem; }

 private:
  std::string m_file, m_position, m_problem;
};

// "line L, column C" of a 1-based byte offset into a text, as asset errors name a place.
std::string LineColumn(std::string_view text, size_t byte);

// The JSON pointer of a member or an element below `pointer`: the key escaped ("~" as "~0",
// "/" as "~1"), the index in decimal.
std::string PointerChild(const std::string& pointer, std::string_view key);
std::string PointerChild(const std::string& pointer, size_t index);

}  // namespace engine
