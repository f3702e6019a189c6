#pragma once
// Level checks: everything that makes a level file unusable or would make a bake quietly do
// something other than the file says. A designer's typo must stop a bake, not turn into a default:
// unknown keys are errors (warnings when lenient) with the nearest known key as a suggestion, every
// range a field table declares is enforced, the path nodes must lie inside the terrain, and a few
// settings that cannot work together are named. Each problem carries the JSON pointer of the value
// and, when the text is at hand, its line.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/terrain/track_level.h"

namespace Quorvel::Crestrun {

struct LevelProblem {
  enum class Severity { Warning, Error };
  Severity severity = Severity::Error;
  std::string pointer;  // JSON pointer of the value ("/placer/Flags_PctEnd"); empty: the file as a whole
  std::string message;  // what is wrong, and what would be right
};

// A member the field tables do not know, kept so that it can be written back where it was.
struct UnknownMember {
  std::string parent;  // JSON pointer of the object that holds it
  std::string key;
  std::string json;  // its value, as compact JSON
};

struct LevelCheckOptions {
  bool lenient = false;  // unknown keys are warnings instead of errors
  // Whether a template name is known; null skips the template checks.
  std::function<bool(const std::string&)> templateExists;
};

struct LevelCheck {
  bool readable = false;  // the text is JSON and reads into `level`
  TrackLevel level;
  std::vector<LevelProblem> problems;
  std::vector<UnknownMember> unknownMembers;

  int Count(LevelProblem::Severity severity) const;
  bool ok() const { return readable && Count(LevelProblem::Severity::Error) == 0; }
};

// Checks a level file's text (`file` names it in messages): syntax, unknown keys, value types,
// then every check of CheckTrackLevel.
LevelCheck CheckLevelText(std::string_view text, const std::string& file, const LevelCheckOptions& options = {});
// The same on a file; an unreadable file is one error.
LevelCheck CheckLevelFile(const std::filesystem::path& file, const LevelCheckOptions& options = {});

// The checks on a level already read: declared ranges, nodes inside the terrain, values the
// generation cannot use, and (with options.templateExists) template names.
std::vector<LevelProblem> CheckTrackLevel(const TrackLevel& level, const LevelCheckOptions& options = {});
// The first error CheckTrackLevel finds; empty when there is none.
std::string ValidateTrackLevel(const TrackLevel& level);

// One line per problem, "FILE: POINTER: MESSAGE" (warnings marked), identical problems given once
// with their count.
std::vector<std::string> FormatProblems(const std::string& file, const std::vector<LevelProblem>& problems);

// The level as the file's JSON, with every unknown member put back into the object it came
// from. Members whose object is no longer written (a baked list that was made again) are
// returned in `lost`, as "POINTER/KEY".
std::string LevelJsonKeeping(const TrackLevel& level, const std::vector<UnknownMember>& unknown,
                             std::vector<std::string>* lost);

// The known key nearest to `key` by edit distance (ignoring case), or empty when none is close.
std::string NearestKey(std::string_view key, const std::vector<std::string>& known);

}  // namespace Quorvel::Crestrun
