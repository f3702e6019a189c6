#pragma once
// The layering check: reads the module order from game/README.md, every quoted #include under
// engine/, sdk/, game/ and app/, and every angle include of the libraries the engine keeps to
// itself, and reports each include that points against the order, by file and line.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// The game modules of the README's table, each with the modules and layers ("engine", "sdk") it
// names under "may use".
struct ModuleOrder {
  std::map<std::string, std::set<std::string>> mayUse;
};

// Parses the first table under the "## Module order" heading. Errors name what is wrong (a row
// without a module, a "may use" naming no known module, a cycle in the table); an empty list
// means the table is sound.
ModuleOrder ParseModuleOrder(const std::string& readme, std::vector<std::string>& errors);

struct Include {
  std::string file;  // repository-relative path of the including file
  int line = 0;
  std::string target;  // as written between the quotes or angle brackets
  bool angle = false;
};

// Every #include of the source files (.h, .cpp, ...) under root's engine/, sdk/, game/ and app/,
// or under the folders given.
std::vector<Include> ScanIncludes(const std::filesystem::path& root,
                                  const std::vector<std::string>& tops = {"engine", "sdk", "game", "app"});

// The module of a repository path: "engine", "sdk", "app", or a game module ("flow",
// "content/levels", "shared_types" for game/shared_types.h). Empty outside those folders.
std::string ModuleOf(const std::string& path);

// A known upward include, tolerated until it is removed.
struct Allowed {
  std::string file;
  std::string target;
};

// Returns one line per include that breaks the order ("file:line: includes target, but ..."),
// and one per allow-list entry that no longer matches an include, so the list only shrinks.
// Game folders that hold sources but have no row in the table are reported too.
std::vector<std::string> Check(const ModuleOrder& order, const std::vector<Include>& includes,
                               const std::vector<Allowed>& allowed);

}  // namespace layering
