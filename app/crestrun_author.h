#pragma once
// The track authoring command line: crestrun-author LEVEL COMMAND... [--seed S]
// [--preview LAYER PNG]. Loads the level file into an authoring scene, runs the commands in
// order and writes the baked outputs (height save file and placed objects) back. Any failure
// (unreadable or malformed level, unknown command, a command that logs an error) is reported on
// `err`, returns non-zero and writes nothing.
#include <iosfwd>
#include <string>
#include <vector>

namespace crestrun_author {

// args excludes the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command names, in the order the help lists them.
const std::vector<std::string>& CommandNames();

}  // namespace crestrun_author
