/*
 * Turns level JSON into a TrackLevel and a list of problems, each with a severity, a JSON pointer
 * and a message. CheckLevelText works in stages: parse, look for unknown keys, load the record,
 * then check its values with CheckTrackLevel. A failed parse or load ends the run early, with the
 * problems found so far. Unknown members are collected on the way, so that LevelJsonKeeping can
 * put them back when the level is written again. Line numbers come from LineIndex, a second scan
 * of the same text keyed by the same pointers as the problems.
 */
#include "game/terrain/level_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/assets/assets_tree.h"
#include "engine/core/log.h"
#include "game/placers/placer_fields.h"

namespace Quorvel::Crestrun {

namespace {

using Json = nlohmann::ordered_json;
using Severity = LevelProblem::Severity;
constexpr int kMaxMapsResolution = 4096;

// Six significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
// 0.100000001490116.
std::string Num(double v) {
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

std::string Child(const std::string& pointer, const std::string& key) { return engine::PointerChild(pointer, key); }

std::string Child(const std::string& pointer, size_t index) { return engine::PointerChild(pointer, index); }

// ---- where each value starts in the text -------------------------------------------------------

// A scan of valid JSON text that notes the line on which each member's key and each array
// element begins, by JSON pointer. It runs after the text parsed, so it need not report errors.
// The scan waits for the first question: a level without problems (every level the game loads)
// never needs it, and it costs as much as reading the level.
class LineIndex {
 public:
  // Keeps only a view, so the text must outlive the index.
  explicit LineIndex(std::string_view text) : m_text(text) {}
  // Scanning happens inside this const call, which is why the scan state is mutable. The result is
  // 0 for a pointer that was not noted, and callers then leave the line out. The root itself is
  // never noted, only its descendants.
  int LineOf(const std::string& pointer) const {
    if (!m_scanned) {
      m_scanned = true;
      SkipSpace();
      Value("");
    }
    auto it = m_lines.find(pointer);
    return it == m_lines.end() ? 0 : it->second;
  }

 private:
  bool AtEnd() const { return m_pos >= m_text.size(); }
  // The '\0' at the end matches none of the structural characters, so callers can compare without
  // a bounds test of their own.
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
  // The only place that moves m_pos, which keeps m_line in step with it. The caller must have made
  // sure that the end is not reached.
  void Advance() const {
    if (m_text[m_pos] == '\n') ++m_line;
    ++m_pos;
  }
  void SkipSpace() const {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) Advance();
  }
  // Starts on the opening quote and stops after the closing one. Simple escapes are decoded so
  // that a key compares equal to the one the JSON parser produced.
  std::string String() const {
    std::string out;
    Advance();  // the opening quote
    while (!AtEnd() && Peek() != '"') {
      if (Peek() == '\\') {
        Advance();
        if (AtEnd()) break;
        const char e = Peek();
        // The four hex digits then follow as ordinary characters. Such a key is not found under
        // its decoded name, so a problem there, or below it, carries no line.
        if (e == 'u') {
          // Keys with \u escapes are rare; the pointer keeps the escape's text.
          out += "\\u";
        } else {
          // Any other escaped character stands for itself. Consuming it here also keeps an escaped
          // quote from ending the string.
          out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
        }
        Advance();
        continue;
      }
      out += Peek();
      Advance();
    }
    if (!AtEnd()) Advance();  // the closing quote
    return out;
  }
  // Recursive descent: starts at or before a value and ends just past it, noting the children of
  // objects and arrays under their full pointers, such as /nodes/2/position.
  void Value(const std::string& pointer) const {
    SkipSpace();
    const char c = Peek();
    if (c == '{') {
      Advance();
      SkipSpace();
      while (!AtEnd() && Peek() != '}') {
        SkipSpace();
        // Taken before the value is read, because a nested value moves m_line on to later lines.
        const int line = m_line;
        const std::string key = String();
        const std::string at = Child(pointer, key);
        // For a repeated key, emplace keeps the line of the first one.
        m_lines.emplace(at, line);
        SkipSpace();
        if (Peek() == ':') Advance();
        Value(at);
        SkipSpace();
        if (Peek() == ',') Advance();
        SkipSpace();
      }
      if (!AtEnd()) Advance();
    } else if (c == '[') {
      Advance();
      SkipSpace();
      for (size_t i = 0; !AtEnd() && Peek() != ']'; ++i) {
        SkipSpace();
        const std::string at = Child(pointer, i);
        m_lines.emplace(at, m_line);
        Value(at);
        SkipSpace();
        if (Peek() == ',') Advance();
        SkipSpace();
      }
      if (!AtEnd()) Advance();
    } else if (c == '"') {
      // The text is thrown away, but it has to be read as a string so that braces and commas
      // inside it are not taken for structure.
      String();
    } else {
      // Numbers, true, false and null run up to the next delimiter or white space.
      while (!AtEnd() && Peek() != ',' && Peek() != '}' && Peek() != ']' &&
             !std::isspace(static_cast<unsigned char>(Peek())))
        Advance();
    }
  }

  std::string_view m_text;
  mutable bool m_scanned = false;
  mutable size_t m_pos = 0;
  mutable int m_line = 1;
  mutable std::map<std::string, int> m_lines;
};

// ---- unknown keys ----------------------------------------------------------------------------

size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance with a single row: after round i, row[j] is the cost of turning the first
  // i characters of a into the first j of b. The first row is the cost of inserting j characters.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the value up and to the left, which the single row has already overwritten by the time
    // it is needed.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // Case is ignored, so a key that differs only in capitals has distance 0 and is the best
      // possible suggestion.
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a character of a, inserting one of b, or replacing one. Two
      // swapped letters therefore cost 2, as in "nodse" and "nodes".
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

void FindUnknownKeys(const engine::RecordType& type, const Json& j, const std::string& pointer, const LineIndex& lines,
                     const LevelCheckOptions& options, LevelCheck& out);

// Descends only where the declared type and the JSON agree on an object or an array. Any other
// pairing is passed over, since it has no keys to compare.
void FindUnknownKeysIn(const engine::TypeInfo& type, const Json& j, const std::string& pointer, const LineIndex& lines,
                       const LevelCheckOptions& options, LevelCheck& out) {
  if (type.kind == engine::FieldKind::Record && j.is_object()) {
    FindUnknownKeys(type.record(), j, pointer, lines, options, out);
  } else if (type.kind == engine::FieldKind::List && j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i)
      FindUnknownKeysIn(type.element(), j[i], Child(pointer, i), lines, options, out);
  }
}

void FindUnknownKeys(const engine::RecordType& type, const Json& j, const std::string& pointer, const LineIndex& lines,
                     const LevelCheckOptions& options, LevelCheck& out) {
  std::vector<std::string> known;
  for (const engine::FieldInfo& f : type.fields()) known.push_back(f.name());
  for (auto m = j.begin(); m != j.end(); ++m) {
    const std::string at = Child(pointer, m.key());
    // A known key is followed into its value; an unknown one is reported once, and nothing inside
    // it is looked at separately.
    if (const engine::FieldInfo* f = type.Find(m.key())) {
      FindUnknownKeysIn(f->type(), *m, at, lines, options, out);
      continue;
    }
    std::string message = "unknown key '" + m.key() + "'";
    if (const int line = lines.LineOf(at); line > 0) message += " at line " + std::to_string(line);
    message += " in " + type.name();
    if (options.lenient) message += ", kept in the file as it is";
    // Either a suggestion or the full key list is added, not both: the list is the fallback when
    // no known key is close.
    if (const std::string near = NearestKey(m.key(), known); !near.empty()) {
      message += "; did you mean '" + near + "'?";
    } else {
      std::string all;
      for (const std::string& k : known) all += (all.empty() ? "" : ", ") + k;
      message += " (its keys: " + all + ")";
    }
    out.problems.push_back({options.lenient ? Severity::Warning : Severity::Error, at, message});
    // Recorded in both modes, with the parent's pointer and the value as JSON text, which is the
    // form LevelJsonKeeping needs to restore it.
    out.unknownMembers.push_back({pointer, m.key(), m->dump()});
  }
}

// ---- declared ranges ---------------------------------------------------------------------------

void CheckRanges(const engine::RecordType& type, const void* record, const std::string& pointer,
                 std::vector<LevelProblem>& out);

void CheckRangesIn(const engine::TypeInfo& type, const void* addr, const std::string& pointer,
                   std::vector<LevelProblem>& out) {
  if (type.kind == engine::FieldKind::Record) {
    CheckRanges(type.record(), addr, pointer, out);
  } else if (type.kind == engine::FieldKind::List) {
    const engine::TypeInfo& element = type.element();
    // Ranges belong to fields, not to list elements, so a list of plain values has nothing to
    // check.
    if (element.kind != engine::FieldKind::Record && element.kind != engine::FieldKind::List) return;
    // The cast is needed only because at() takes a mutable address; the elements are just read.
    for (size_t i = 0, n = type.size(addr); i < n; ++i)
      CheckRangesIn(element, type.at(const_cast<void*>(addr), i), Child(pointer, i), out);
  }
}

void CheckRanges(const engine::RecordType& type, const void* record, const std::string& pointer,
                 std::vector<LevelProblem>& out) {
  // The ridge exponent only means something to the ridged filter; the other filters carry its
  // default of 0, below the range.
  const bool ridged = type.cppType == &typeid(NoiseSettings) &&
                      static_cast<const NoiseSettings*>(record)->filterType == NoiseSettings::FilterType::Ridgid;
  for (const engine::FieldInfo& f : type.fields()) {
    const std::string at = Child(pointer, f.name());
    const void* addr = f.Address(record);
    // Records and lists are walked through their address and never reach the range test below,
    // which is for single values.
    if (addr && (f.kind() == engine::FieldKind::Record || f.kind() == engine::FieldKind::List)) {
      CheckRangesIn(f.type(), addr, at, out);
      continue;
    }
    const engine::FieldAttributes& a = f.attributes();
    if (!a.hasRange) continue;
    if (type.cppType == &typeid(NoiseSettings) && f.name() == "ridgidSharpness" && !ridged) continue;
    const engine::FieldValue v = f.Get(record);
    double value = 0.0;
    // Only floating-point and integer values can be compared; a field of another kind is skipped
    // even if it declares a range.
    if (const double* d = std::get_if<double>(&v))
      value = *d;
    else if (const long long* i = std::get_if<long long>(&v))
      value = static_cast<double>(*i);
    else
      continue;
    // Negated so that NaN counts as outside. Both ends are allowed: with a range of 0 to 1, a
    // roadWidthMin of 1 passes and 1.2 is an error.
    if (!(value >= a.rangeMin && value <= a.rangeMax))
      out.push_back({Severity::Error, at,
                     f.name() + " " + Num(value) + " is outside the allowed range " + Num(a.rangeMin) + " to " +
                         Num(a.rangeMax)});
  }
}

// Half to even, as the layer maps round.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

int LevelCheck::Count(LevelProblem::Severity severity) const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(), [&](const LevelProblem& p) { return p.severity == severity; }));
}

// Returns the known key with the smallest edit distance, or an empty string if none is close
// enough. With equal distances the earlier key in `known` wins.
std::string NearestKey(std::string_view key, const std::vector<std::string>& known) {
  std::string best;
  size_t bestDistance = std::string::npos;
  for (const std::string& k : known) {
    const size_t d = EditDistance(key, k);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  // Close enough to be a typo: a couple of letters, or a third of the word for long keys.
  const size_t allowed = std::max<size_t>(2, key.size() / 3);
  // A 5-letter key may be off by 2 and a 12-letter key by 4. The second condition stops very short
  // keys from matching anything: "ab" and "xy" are 2 apart, which is the whole word. With no known
  // keys the distance stays at npos and the result is empty.
  return bestDistance <= allowed && bestDistance < key.size() ? best : std::string();
}

// Checks the loaded values without needing the JSON text, and goes on after an error so that one
// run lists everything. Problems are added in a fixed order, declared ranges first, and
// ValidateTrackLevel's answer depends on that order.
std::vector<LevelProblem> CheckTrackLevel(const TrackLevel& level, const LevelCheckOptions& options) {
  std::vector<LevelProblem> out;
  auto error = [&](std::string pointer, std::string message) {
    out.push_back({Severity::Error, std::move(pointer), std::move(message)});
  };
  auto warning = [&](std::string pointer, std::string message) {
    out.push_back({Severity::Warning, std::move(pointer), std::move(message)});
  };
  auto finitePositive = [](float v) { return std::isfinite(v) && v > 0.0f; };

  CheckRanges(engine::RecordType::Of<TrackLevel>(), &level, "", out);

  // Remembered because node positions can only be judged against a usable size; otherwise one bad
  // size would also flag the nodes.
  const bool sized = finitePositive(level.size.x) && finitePositive(level.size.y) && finitePositive(level.size.z);
  if (!sized) error("/size", "size must be positive on every axis");
  if (level.mapsResolution < 1 || level.mapsResolution > kMaxMapsResolution)
    error("/mapsResolution", "mapsResolution must be between 1 and " + std::to_string(kMaxMapsResolution) + ", is " +
                                 std::to_string(level.mapsResolution));
  if (level.nodes.size() < 2)
    error("/nodes", "a track needs at least 2 path nodes, has " + std::to_string(level.nodes.size()));
  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const TrackLevelNode& n = level.nodes[i];
    const std::string at = "/nodes/" + std::to_string(i);
    const engine::Vector3& p = n.position;
    // Has to come before the bounds test: comparisons with NaN are false, so a NaN coordinate
    // would pass as inside.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(n.scale)) {
      error(at, "node " + std::to_string(i) + " has a non-finite position or scale");
      continue;
    }
    // The borders count as inside: with size.x of 200, x = 200 passes.
    if (sized &&
        (p.x < 0.0f || p.x > level.size.x || p.y < 0.0f || p.y > level.size.y || p.z < 0.0f || p.z > level.size.z))
      error(at + "/position", "node " + std::to_string(i) + " at (" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) +
                                  ") lies outside the terrain: x must be within 0 to " + Num(level.size.x) +
                                  ", y within 0 to " + Num(level.size.y) + " and z within 0 to " + Num(level.size.z));
    // A warning, since the level still bakes. It is raised only for nodes whose noise is switched
    // on, as the seed setting alone has no effect on this test.
    if (n.noise && n.noiseSettings.randomSeed)
      warning(at + "/noiseSettings/randomSeed",
              "node " + std::to_string(i) + " seeds its road noise from the clock, so every bake of this level " +
                  "differs; give it a seed and set randomSeed to false");
  }
  // Negative or huge values are errors, while 0 is legal and only warned about:
  // LayerMap::CreatePaintPoints returns no points for it.
  if (level.roadSettings.pathResolution < 0 || level.roadSettings.pathResolution > 1'000'000)
    error("/roadSettings/pathResolution", "roadSettings.pathResolution must be between 0 and 1000000");
  else if (level.roadSettings.pathResolution == 0)
    warning("/roadSettings/pathResolution", "roadSettings.pathResolution is 0: no road is painted");
  // Repeats the rounding of LayerMap::SetBrushSizes. On a 256 map a width of 0.001 gives 0.256, so
  // 0 cells and a warning, while 0.002 gives 0.512, so 1 cell. Negative widths and resolutions
  // below 1 are left to their own errors.
  if (level.roadSettings.roadWidthMin >= 0.0f && level.mapsResolution >= 1 &&
      RoundHalfEven(level.roadSettings.roadWidthMin * static_cast<float>(level.mapsResolution)) < 1)
    warning("/roadSettings/roadWidthMin", "roadWidthMin " + Num(level.roadSettings.roadWidthMin) + " on a " +
                                              std::to_string(level.mapsResolution) +
                                              " map gives a road brush of 0 cells: no road is painted");

  // Shared by both obstacle lists; `list` is the field's name and becomes part of the pointer as
  // well as the message.
  auto checkKinds = [&](const std::vector<LevelGen_ObjectTemplateData>& kinds, const char* list) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      const LevelGen_ObjectTemplateData& k = kinds[i];
      const std::string at = std::string("/placer/") + list + "/" + std::to_string(i);
      // A positive step this small would make a run take practically forever.
      if ((k.DistanceBetweenMin > 0.0f && k.DistanceBetweenMin < 0.01f) || !std::isfinite(k.DistanceBetweenMax) ||
          !std::isfinite(k.PctPathEnd))
        error(at, std::string(list) + "[" + std::to_string(i) + "] has a step below 0.01 or an unusable range");
      // Equal values are accepted and mean a fixed step. A minimum of 5 with a maximum of 2 is an
      // error placed on the maximum.
      if (k.DistanceBetweenMax < k.DistanceBetweenMin)
        error(at + "/DistanceBetweenMax", "DistanceBetweenMax " + Num(k.DistanceBetweenMax) +
                                              " is below DistanceBetweenMin " + Num(k.DistanceBetweenMin));
    }
  };
  checkKinds(level.placer.MObstacles_TemplatesToUse, "MObstacles_TemplatesToUse");
  checkKinds(level.placer.OObstacles_TemplatesToUse, "OObstacles_TemplatesToUse");
  // Zero passes, and so does 0.01; a spacing of 0.005 is refused.
  if (level.placer.Flags_DistanceBetween > 0.0f && level.placer.Flags_DistanceBetween < 0.01f)
    error("/placer/Flags_DistanceBetween", "flag and collider spacing must be 0 or at least 0.01");
  if (level.placer.Colliders_DistanceBetween > 0.0f && level.placer.Colliders_DistanceBetween < 0.01f)
    error("/placer/Colliders_DistanceBetween", "flag and collider spacing must be 0 or at least 0.01");

  for (size_t i = 0; i < level.props.size(); ++i) {
    const TrackLevelProp& p = level.props[i];
    const std::string at = "/props/" + std::to_string(i);
    const std::string which = "props[" + std::to_string(i) + "] ('" + p.name + "')";
    if (!PlacerFields::Fields(p.type)) error(at + "/type", which + " has an unknown type '" + p.type + "'");
    bool finite = true;
    // All seven numbers are tested together so that a prop gets one message, however many of them
    // are broken.
    for (float v : {p.roadPct, p.sideOffset, p.yaw, p.lift, p.position.x, p.position.y, p.position.z})
      finite = finite && std::isfinite(v);
    // The order matters: an infinite roadPct is reported as non-finite and not a second time as
    // above 1. A negative roadPct is not an error here.
    if (!finite)
      error(at, which + " has a non-finite number");
    else if (p.roadPct > 1.0f)
      error(at + "/roadPct", which + " has roadPct above 1");
  }
  for (size_t i = 0; i < level.tuneAreas.size(); ++i) {
    const TrackLevelTuneArea& a = level.tuneAreas[i];
    // Written as a negated range so that a NaN roadPct is refused as well.
    if (!(a.roadPct >= 0.0f && a.roadPct <= 1.0f) || !finitePositive(a.length) || !finitePositive(a.width))
      error("/tuneAreas/" + std::to_string(i),
            "tuneAreas[" + std::to_string(i) + "] needs roadPct in 0..1 and a positive length and width");
  }
  // An empty name is skipped. The "level.json" argument merely fills the path parameter; what
  // counts is whether HeightsFilePath returns an empty path for this name.
  if (!level.heightsFile.empty() && HeightsFilePath("level.json", level).empty())
    error("/heightsFile", "heightsFile must be a plain file name, is '" + level.heightsFile + "'");

  // Template names can only be checked when the caller supplies a lookup; without one this whole
  // block is skipped.
  if (options.templateExists) {
    auto checkTemplate = [&](const std::string& name, const std::string& at, const char* what) {
      // An empty name passes, so only a name that is given but not found is an error.
      if (!name.empty() && !options.templateExists(name))
        error(at, std::string(what) + " names an unknown template '" + name + "'");
    };
    const TrackLevelPlacer& s = level.placer;
    checkTemplate(s.RegularFlagTemplate.name, "/placer/RegularFlagTemplate", "RegularFlagTemplate");
    checkTemplate(s.FinishFlagTemplate.name, "/placer/FinishFlagTemplate", "FinishFlagTemplate");
    checkTemplate(s.LoseColliderTemplate.name, "/placer/LoseColliderTemplate", "LoseColliderTemplate");
    checkTemplate(s.WinColliderTemplate.name, "/placer/WinColliderTemplate", "WinColliderTemplate");
    for (size_t i = 0; i < s.MObstacles_TemplatesToUse.size(); ++i)
      checkTemplate(s.MObstacles_TemplatesToUse[i].Template.name,
                    "/placer/MObstacles_TemplatesToUse/" + std::to_string(i) + "/Template", "a minor obstacle kind");
    for (size_t i = 0; i < s.OObstacles_TemplatesToUse.size(); ++i)
      checkTemplate(s.OObstacles_TemplatesToUse[i].Template.name,
                    "/placer/OObstacles_TemplatesToUse/" + std::to_string(i) + "/Template", "an outer obstacle kind");
    for (size_t i = 0; i < level.props.size(); ++i)
      for (size_t t = 0; t < level.props[i].templates.size(); ++t)
        checkTemplate(level.props[i].templates[t].name,
                      "/props/" + std::to_string(i) + "/templates/" + std::to_string(t), "a prop");
  }
  return out;
}

// Returns the message of the first error, or an empty string when there is none; warnings do not
// count. The full check runs either way.
std::string ValidateTrackLevel(const TrackLevel& level) {
  for (const LevelProblem& p : CheckTrackLevel(level))
    if (p.severity == LevelProblem::Severity::Error) return p.message;
  return {};
}

// A problem in the text never leaves as an exception of the JSON library or an AssetError from
// loading: each is turned into an entry in the result. The level may be used only if `readable` is
// set.
LevelCheck CheckLevelText(std::string_view text, const std::string& file, const LevelCheckOptions& options) {
  LevelCheck out;
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (auto p = what.find("column "); p != std::string::npos)
      if (auto colon = what.find(": ", p); colon != std::string::npos) what = what.substr(colon + 2);
    out.problems.push_back({Severity::Error, "", engine::LineColumn(text, e.byte) + ": syntax error: " + what});
    return out;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e999"): name it and where it stands.
    std::string what = e.what();
    std::string message = "the file cannot be read as JSON";
    if (auto q = what.find("parsing '"); q != std::string::npos) {
      // The 9 is the length of "parsing '", so the number is what stands between the two quotes.
      const std::string number = what.substr(q + 9, what.find('\'', q + 9) - (q + 9));
      message = "the number " + number + " is too large";
      // Finds the first place where the same digits occur. The + 1 turns the index into a
      // one-based position, the way e.byte counts.
      if (auto at = text.find(number); at != std::string_view::npos)
        message = engine::LineColumn(text, at + 1) + ": " + message;
    }
    out.problems.push_back({Severity::Error, "", message});
    return out;
  }
  if (!j.is_object()) {
    out.problems.push_back({Severity::Error, "", "expected a level (a JSON object)"});
    return out;
  }
  // Created only after the parse succeeded, because the scan relies on valid JSON.
  const LineIndex lines(text);
  // Runs before loading, so misspelled keys are reported even when the loader then gives up; the
  // two often have the same cause.
  FindUnknownKeys(engine::RecordType::Of<TrackLevel>(), j, "", lines, options, out);
  try {
    // The unknown keys are reported above, with suggestions; the loader's own notes on them
    // would only repeat that.
    engine::LogCapture quiet;
    out.level = engine::FromJsonTree<TrackLevel>(j, file);
  } catch (const engine::AssetError& e) {
    const std::string& pointer = e.position();
    std::string message = e.problem();
    // The root and keys that are not in the text have no line, and the message then stays as it
    // is.
    if (const int line = lines.LineOf(pointer); line > 0) message += " (line " + std::to_string(line) + ")";
    // The loader's "/" for the whole document becomes the empty pointer used for the root
    // everywhere else here.
    out.problems.push_back({Severity::Error, pointer == "/" ? "" : pointer, message});
    return out;
  }
  // Says only that the level was loaded; the checks that follow may still add errors.
  out.readable = true;
  std::vector<LevelProblem> more = CheckTrackLevel(out.level, options);
  for (LevelProblem& p : more) {
    // The text test avoids giving a second line number to a message that already names one.
    if (const int line = lines.LineOf(p.pointer); line > 0 && p.message.find(" at line ") == std::string::npos)
      p.message += " (line " + std::to_string(line) + ")";
    out.problems.push_back(std::move(p));
  }
  return out;
}

// A file that cannot be read gives the same kind of result as a broken one: a single error with an
// empty pointer.
LevelCheck CheckLevelFile(const std::filesystem::path& file, const LevelCheckOptions& options) {
  std::string text;
  try {
    text = engine::Assets::ReadText(file.string());
  } catch (const engine::AssetError& e) {
    LevelCheck out;
    out.problems.push_back({Severity::Error, "", e.problem()});
    return out;
  }
  return CheckLevelText(text, file.string(), options);
}

// One line of text per distinct problem, in order of first appearance. `lines` and `counts` run in
// parallel.
std::vector<std::string> FormatProblems(const std::string& file, const std::vector<LevelProblem>& problems) {
  std::vector<std::string> lines;
  std::vector<int> counts;
  for (const LevelProblem& p : problems) {
    std::string line = std::string(p.severity == Severity::Error ? "error: " : "warning: ") + file + ": " +
                       (p.pointer.empty() ? "" : p.pointer + ": ") + p.message;
    // Compares the finished line, so problems merge only if severity, pointer and message all
    // agree. The count is added after this loop, since a suffix would break the comparison.
    auto same = std::find(lines.begin(), lines.end(), line);
    if (same != lines.end()) {
      ++counts[static_cast<size_t>(same - lines.begin())];
      continue;
    }
    lines.push_back(std::move(line));
    counts.push_back(1);
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (counts[i] > 1) lines[i] += " (" + std::to_string(counts[i]) + " times)";
  return lines;
}

// Writes the level and puts the given unknown members back under their old parents. Those that no
// longer have a place are named by pointer in `lost`, which may be null.
std::string LevelJsonKeeping(const TrackLevel& level, const std::vector<UnknownMember>& unknown,
                             std::vector<std::string>* lost) {
  std::string written = engine::Assets::ToJson(level);
  // With nothing to restore, the written text is returned untouched, without a second parse.
  if (unknown.empty()) return written;
  Json j = Json::parse(written);
  for (const UnknownMember& m : unknown) {
    Json* parent = nullptr;
    // A baked list is made again by every bake: a member of one of its old entries has no place.
    const bool baked = m.parent.rfind("/placedObjects/", 0) == 0 ||
                       (m.parent.rfind("/props/", 0) == 0 && m.parent.find("/placedObjects/") != std::string::npos);
    // Both tests match entries and not the list itself: "/placedObjects/3" and
    // "/props/1/placedObjects/0" count as baked, while "/props/1" does not.
    if (baked) {
      if (lost) lost->push_back(Child(m.parent, m.key));
      continue;
    }
    try {
      // at() throws if the path no longer exists, for example "/props/4" when only four props are
      // left. The empty handler leaves `parent` null, and the member is then listed as lost.
      Json& at = j.at(Json::json_pointer(m.parent));
      if (at.is_object()) parent = &at;
    } catch (const nlohmann::json::exception&) {
    }
    if (!parent) {
      if (lost) lost->push_back(Child(m.parent, m.key));
      continue;
    }
    (*parent)[m.key] = Json::parse(m.json);
  }
  // ordered_json keeps insertion order, so a member that was added back stands after the keys its
  // object already had.
  return j.dump(2) + "\n";
}

}  // namespace Quorvel::Crestrun
