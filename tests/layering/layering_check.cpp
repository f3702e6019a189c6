/*
 * Holds the #include lines of a source tree against the module order written in a README table.
 * ParseModuleOrder turns the table into a map from each module to those it may use, ScanIncludes
 * lists the includes it finds as plain text, and Check judges them, sparing those on an
 * allow-list. The parser and the check share Closure, one to find cycles and the other to let a
 * module reach what its own modules may use. Trouble comes back as lines of text, so an empty list
 * means the order holds.
 */
#include "tests/layering/layering_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace layering {
namespace fs = std::filesystem;

namespace {

// Drops carriage returns as well, so text with Windows line ends still matches the headings and
// rows. Blank text has to return early: substr with npos as its start would throw.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The names written in backticks in one table cell.
std::vector<std::string> BacktickedNames(const std::string& cell) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = cell.find('`', at)) != std::string::npos) {
    const auto end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    names.push_back(cell.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream stream(row);
  std::string cell;
  while (std::getline(stream, cell, '|')) cells.push_back(Trim(cell));
  // A row starts and may end with '|', which leaves empty cells at the edges.
  if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
  // This also drops a last column left blank. A module that may use nothing therefore needs some
  // word in that cell, or its row comes out with two cells and is refused.
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

bool IsLayer(const std::string& name) { return name == "engine" || name == "sdk"; }

bool IsSourceFile(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
  return kExtensions.count(path.extension().string()) > 0;
}

// Libraries that only the engine talks to; the rest of the code sees them through engine types.
// The publisher layer keeps its own analytics log in SQLite.
bool EngineOnlyLibrary(const std::string& target, const std::string& fromModule) {
  // Matched as prefixes, so "SDL" covers SDL2/SDL.h and "GLES" covers GLES3/gl3.h. The first match
  // decides, and sqlite3.h is let through for sdk alone.
  static const std::vector<std::string> kPrefixes = {
      "SDL",    "bullet/", "btBullet", "LinearMath/", "BulletCollision/", "BulletDynamics/",
      "epoxy/", "EGL/",    "GL/",      "GLES",        "sqlite3.h"};
  for (const auto& prefix : kPrefixes) {
    if (target.rfind(prefix, 0) != 0) continue;
    return !(prefix == "sqlite3.h" && fromModule == "sdk");
  }
  return false;
}

// Follows the table from module to module. If a may use b and b may use c, the closure of a is b
// and c. The module itself is in the result just when some path leads back to it, which is how a
// cycle is found.
std::set<std::string> Closure(const ModuleOrder& order, const std::string& module) {
  std::set<std::string> reached;
  std::vector<std::string> pending = {module};
  while (!pending.empty()) {
    const auto current = pending.back();
    pending.pop_back();
    const auto row = order.mayUse.find(current);
    if (row == order.mayUse.end()) continue;
    for (const auto& used : row->second) {
      // A name is queued when it is first reached, so the walk ends even in a cycle.
      if (reached.insert(used).second) pending.push_back(used);
    }
  }
  return reached;
}

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "nothing" : text;
}

}  // namespace

ModuleOrder ParseModuleOrder(const std::string& readme, std::vector<std::string>& errors) {
  ModuleOrder order;
  std::stringstream stream(readme);
  std::string line;
  bool inSection = false;
  bool inTable = false;
  int row = 0;
  while (std::getline(stream, line)) {
    const auto trimmed = Trim(line);
    if (!inSection) {
      inSection = trimmed == "## Module order";
      continue;
    }
    if (trimmed.rfind('|', 0) != 0) {
      // Text between the heading and the table is skipped, but once the table has begun the first
      // line that doesn't start with a bar ends it. A new heading before the table ends the
      // section with no rows.
      if (inTable) break;
      if (trimmed.rfind("## ", 0) == 0) break;
      continue;
    }
    inTable = true;
    // The first row names the columns and the second only draws the rule under them.
    if (++row <= 2) continue;
    const auto cells = Cells(trimmed);
    const auto module = cells.empty() ? std::vector<std::string>{} : BacktickedNames(cells.front());
    if (cells.size() < 3 || module.size() != 1) {
      errors.push_back("module order row " + std::to_string(row - 2) +
                       " needs a `module`, what it owns and what it may use: " + trimmed);
      continue;
    }
    // The entry is made even when no names follow, so a module that may use nothing still has a
    // row. Two rows for one module add up.
    auto& uses = order.mayUse[module.front()];
    for (const auto& name : BacktickedNames(cells.back())) uses.insert(name);
  }
  if (!inSection)
    errors.push_back("no \"## Module order\" section");
  else if (order.mayUse.empty())
    errors.push_back("the module order table has no rows");

  for (const auto& [module, uses] : order.mayUse) {
    for (const auto& used : uses) {
      if (!IsLayer(used) && order.mayUse.count(used) == 0) {
        errors.push_back("`" + module + "` may use `" + used + "`, which has no row");
      }
    }
  }
  // A module that may use itself through others would let a cycle pass the check.
  for (const auto& [module, uses] : order.mayUse) {
    if (Closure(order, module).count(module) > 0) {
      errors.push_back("the module order has a cycle through `" + module + "`");
    }
  }
  return order;
}

std::vector<Include> ScanIncludes(const fs::path& root, const std::vector<std::string>& tops) {
  std::vector<Include> includes;
  for (const std::string& top : tops) {
    if (!fs::exists(root / top)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the report in the same order between runs.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      std::ifstream in(path);
      std::string line;
      int number = 0;
      // generic_string gives forward slashes on Windows too, so one allow-list entry fits each
      // platform.
      const auto relative = fs::relative(path, root).generic_string();
      while (std::getline(in, line)) {
        ++number;
        const auto text = Trim(line);
        if (text.rfind('#', 0) != 0) continue;
        // The second Trim allows blanks after the #, and the 7 below is the length of "include".
        // Preprocessor conditions are not evaluated, so an include in a branch that is switched
        // off counts too.
        const auto directive = Trim(text.substr(1));
        if (directive.rfind("include", 0) != 0) continue;
        const auto rest = Trim(directive.substr(7));
        if (rest.empty()) continue;
        const char open = rest.front();
        const char close = open == '<' ? '>' : '"';
        if (open != '<' && open != '"') continue;
        const auto end = rest.find(close, 1);
        if (end == std::string::npos) continue;
        includes.push_back({relative, number, rest.substr(1, end - 1), open == '<'});
      }
    }
  }
  return includes;
}

// Works for files and include targets alike. game/terrain/x.h gives terrain, game/x.cpp gives x
// from its stem, game/content/a/x.h gives content/a and game/content/x.h gives content. An empty
// result means the path belongs to no module.
std::string ModuleOf(const std::string& path) {
  const fs::path p(path);
  std::vector<std::string> parts;
  for (const auto& part : p) parts.push_back(part.string());
  if (parts.empty()) return {};
  const auto& top = parts.front();
  if (top == "engine" || top == "sdk" || top == "app") return top;
  if (top != "game" || parts.size() < 2) return {};
  if (parts.size() == 2) return p.stem().string();
  if (parts[1] == "content" && parts.size() >= 4) return "content/" + parts[2];
  return parts[1];
}

std::vector<std::string> Check(const ModuleOrder& order, const std::vector<Include>& includes,
                               const std::vector<Allowed>& allowed) {
  std::vector<std::string> problems;
  std::vector<bool> allowedUsed(allowed.size(), false);
  std::set<std::string> unplaced;
  // Filled as modules turn up. The rules below hold references into this map, which stay valid
  // because std::map does not move its elements on insertion.
  std::map<std::string, std::set<std::string>> closures;

  auto rule = [&](const std::string& from) -> std::function<std::string(const std::string&)> {
    if (from == "engine") {
      return [](const std::string& to) { return to == "engine" ? "" : "engine may use only engine"; };
    }
    if (from == "sdk") {
      return [](const std::string& to) { return IsLayer(to) ? "" : "sdk may use only engine and sdk"; };
    }
    if (from == "app") return [](const std::string&) { return std::string(); };
    if (!closures.count(from)) closures[from] = Closure(order, from);
    const auto& reach = closures[from];
    return [from, &reach](const std::string& to) -> std::string {
      if (to == from || to == "engine" || reach.count(to)) return "";
      return "game/README.md lets " + from + " use only " + Join(reach);
    };
  };

  for (const auto& include : includes) {
    const auto from = ModuleOf(include.file);
    if (from.empty()) continue;
    // A game module without a row has no rule to test, so its includes are set aside and it is
    // reported once at the end, however many files it has.
    if (from != "engine" && from != "sdk" && from != "app" && !order.mayUse.count(from)) {
      unplaced.insert(from);
      continue;
    }
    std::string why;
    if (include.angle) {
      if (from != "engine" && EngineOnlyLibrary(include.target, from)) {
        why = "only the engine talks to this library";
      }
    } else {
      const auto top = include.target.substr(0, include.target.find('/'));
      if (top == "tests") {
        why = "product code never includes tests";
      } else if (top == "engine" || top == "sdk" || top == "game" || top == "app") {
        const auto to = ModuleOf(include.target);
        why = rule(from)(to);
      }
    }
    if (why.empty()) continue;
    bool tolerated = false;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
      if (allowed[i].file == include.file && allowed[i].target == include.target) {
        // Reached only for includes that break a rule, so an entry whose include has gone or
        // become legal stays unmarked and is reported below. The loop does not stop at a match, so
        // duplicate entries are both marked.
        allowedUsed[i] = true;
        tolerated = true;
      }
    }
    if (!tolerated) {
      problems.push_back(include.file + ":" + std::to_string(include.line) + ": includes " + include.target + ", but " +
                         why);
    }
  }
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (!allowedUsed[i]) {
      problems.push_back("allow-list entry " + allowed[i].file + " -> " + allowed[i].target +
                         " matches no upward include any more; remove it from the list");
    }
  }
  for (const auto& module : unplaced) {
    problems.push_back("game/" + module + " has no row in game/README.md's module order");
  }
  return problems;
}

}  // namespace layering
