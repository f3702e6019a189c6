#pragma once
// The track authoring command line: crestrun-author LEVEL COMMAND... [--seed S] [--lenient]
// [--preview LAYER PNG] [--top PNG] [--view start PNG]. Checks the level file (level_check.h),
// loads it into an authoring scene, runs the commands in order and writes the baked outputs
// (height save file and placed objects, with the seed used) and the pictures asked for back, all
// together (crestrun_author_files.h). `check` only reads and reports; `render` draws the level as
// written (crestrun_author_render.h); `watch` bakes and draws again on every save of the file.
// Any failure (unreadable, malformed or out-of-range level, unknown command, a command that logs
// an error, a file that cannot be replaced) is reported on `err`, returns non-zero and leaves
// every file as it was.
#include <iosfwd>
#include <string>
#include <vector>

namespace crestrun_author {

// args excludes the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command names, in the order the help lists them.
const std::vector<std::string>& CommandNames();

}  // namespace crestrun_author
