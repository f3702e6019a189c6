// JSON reading and writing of records through their field tables, and the assets folder.
#include "engine/assets/assets.h"
#include "engine/assets/assets_tree.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// ---- the assets folder ---------------------------------------------------------------------

fs::path& RootOverride() {
  // Empty means no override; Assets::SetRoot writes it and Assets::Root looks at it first.
  static fs::path root;
  return root;
}

constexpr const char* kAssetsVariable = "CRESTRUN_ASSETS";

// Linux keeps a link to the running program at this path. If it cannot be read, the empty result
// makes FindFrom skip the folders around the executable and try only the installed ones.
fs::path ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool IsFolder(const fs::path& p) {
  // A missing folder is an answer, not an error: the search goes on.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Searched once per process, on first use, so a folder created later is not noticed. The override
// and the environment variable still take effect at any time, as Root checks them before this.
const Assets::Search& ExecutableSearch() {
  static const Assets::Search search = Assets::FindFrom(ExecutableDir());
  return search;
}

// ---- reading -------------------------------------------------------------------------------

struct Reader {
  std::string file;

  // Being noreturn lets the readers end a branch with it and return nothing. The document's root
  // has the empty pointer, shown as "/" because an empty position would mean the whole file.
  [[noreturn]] void Error(const std::string& pointer, const std::string& problem) const {
    throw AssetError(file, pointer.empty() ? "/" : pointer, problem);
  }
};

// Describes a value for an error by type and text. Text over 40 bytes is cut to 37 plus "...", so
// a large array does not fill the message; null is returned alone, since its type and text are the
// same word.
std::string Found(const Json& j) {
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  if (j.is_null()) return "null";
  return std::string(j.type_name()) + " " + text;
}

std::string Child(const std::string& pointer, const std::string& name) { return engine::PointerChild(pointer, name); }

std::string Child(const std::string& pointer, size_t index) { return engine::PointerChild(pointer, index); }

// The range is checked on the double, before narrowing, so that a number such as 1e39 is reported
// instead of being converted to a float that cannot hold it.
float ReadFloat(const Reader& r, const Json& j, const std::string& pointer) {
  if (!j.is_number()) r.Error(pointer, "expected float, found " + Found(j));
  const double d = j.get<double>();
  if (!reflect_detail::FitsFloat<float>(d)) r.Error(pointer, "float out of range: " + j.dump());
  return static_cast<float>(d);
}

const char* WrapName(WrapMode m) {
  switch (m) {
    case WrapMode::Clamp: return "Clamp";
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
  }
  return "Clamp";
}

// Names must match exactly, including case. A value that is not a string matches none of them and
// ends in the same error.
WrapMode ReadWrap(const Reader& r, const Json& j, const std::string& pointer) {
  for (WrapMode m : {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong})
    if (j.is_string() && j.get<std::string>() == WrapName(m)) return m;
  r.Error(pointer, "expected wrap mode Clamp, Loop or PingPong, found " + Found(j));
}

// Accepts two forms: a bare array of keys, or an object with "keys" and optional wrap modes. The
// bare array leaves the wrap modes as Curve's constructor sets them.
Curve ReadCurve(const Reader& r, const Json& j, const std::string& pointer) {
  const Json* keys = &j;
  std::string keysPointer = pointer;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) r.Error(pointer, "expected Curve with \"keys\", found " + Found(j));
    keys = &*it;
    keysPointer = Child(pointer, "keys");
    // An unknown member is an error here, whereas ReadRecord only warns about an unknown field.
    for (auto m = j.begin(); m != j.end(); ++m)
      if (m.key() != "keys" && m.key() != "preWrapMode" && m.key() != "postWrapMode")
        r.Error(Child(pointer, m.key()), "unknown Curve member");
  }
  if (!keys->is_array()) r.Error(keysPointer, "expected array of keys, found " + Found(*keys));
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const std::string kp = Child(keysPointer, i);
    if (!k.is_object()) r.Error(kp, "expected key {time, value, inTangent, outTangent}, found " + Found(k));
    // No member is required: one that the key leaves out keeps Keyframe's initial value.
    Keyframe f;
    for (auto m = k.begin(); m != k.end(); ++m) {
      const std::string mp = Child(kp, m.key());
      if (m.key() == "time")
        f.time = ReadFloat(r, *m, mp);
      else if (m.key() == "value")
        f.value = ReadFloat(r, *m, mp);
      else if (m.key() == "inTangent")
        f.inTangent = ReadFloat(r, *m, mp);
      else if (m.key() == "outTangent")
        f.outTangent = ReadFloat(r, *m, mp);
      else
        r.Error(mp, "unknown key member (time, value, inTangent, outTangent)");
    }
    frames.push_back(f);
  }
  Curve curve(std::move(frames));
  if (j.is_object()) {
    if (auto it = j.find("preWrapMode"); it != j.end())
      curve.SetPreWrapMode(ReadWrap(r, *it, Child(pointer, "preWrapMode")));
    if (auto it = j.find("postWrapMode"); it != j.end())
      curve.SetPostWrapMode(ReadWrap(r, *it, Child(pointer, "postWrapMode")));
  }
  return curve;
}

// Reads 2 to 4 named or positional float components into `out` (missing names keep theirs).
void ReadComponents(const Reader& r, const Json& j, const std::string& pointer, const std::string& expected,
                    std::initializer_list<const char*> names, size_t minArray, float* out[]) {
  // `out` must hold one pointer per name, in the same order, since both forms below use the index
  // for either.
  const size_t count = names.size();
  if (j.is_array()) {
    // An array may stop early only down to minArray: a Color takes 3 or 4 numbers, a Vector3
    // exactly 3.
    if (j.size() < minArray || j.size() > count) r.Error(pointer, "expected " + expected + ", found " + Found(j));
    for (size_t i = 0; i < j.size(); ++i) *out[i] = ReadFloat(r, j[i], Child(pointer, i));
    return;
  }
  if (!j.is_object()) r.Error(pointer, "expected " + expected + ", found " + Found(j));
  for (auto m = j.begin(); m != j.end(); ++m) {
    // Finds the index of the member's name; reaching count means no name matched. With {"y": 5}
    // over (1, 2, 3) only index 1 is written, giving (1, 5, 3).
    size_t i = 0;
    for (const char* n : names) {
      if (m.key() == n) break;
      ++i;
    }
    if (i == count) r.Error(Child(pointer, m.key()), "unknown member of " + expected);
    *out[i] = ReadFloat(r, *m, Child(pointer, m.key()));
  }
}

// Reads any kind held as a single FieldValue. `current` is the field's present value, which a
// vector or colour object naming only some components needs for the others.
FieldValue ReadScalar(const Reader& r, const TypeInfo& type, const Json& j, const std::string& pointer,
                      FieldValue current) {
  // Built only for an error: printing the value for every number read is most of a large list's load.
  const auto expected = [&] { return "expected " + TypeName(type) + ", found " + Found(j); };
  switch (type.kind) {
    case FieldKind::Int: {
      if (j.is_number_integer()) {
        // An unsigned value above LLONG_MAX is clamped so that the int check below rejects it.
        // Converted directly, 18446744073709551615 would become -1 and pass.
        const long long v =
            j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX ? LLONG_MAX : j.get<long long>();
        if (v < INT_MIN || v > INT_MAX) r.Error(pointer, "int out of range: " + j.dump());
        return v;
      }
      if (j.is_number_float()) {
        // A float is accepted when it is whole and in range: 3.0 and 1e3 pass, 3.5 and 1e10 go on
        // to the error.
        const double d = j.get<double>();
        if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) return static_cast<long long>(d);
      }
      r.Error(pointer, expected());
    }
    case FieldKind::Float:
      if (!j.is_number()) r.Error(pointer, expected());
      // Only float fields need the range check; a double field takes the parsed number as it is.
      if (*type.cppType == typeid(float)) return ReadFloat(r, j, pointer);
      return j.get<double>();
    case FieldKind::Bool:
      if (!j.is_boolean()) r.Error(pointer, expected());
      return j.get<bool>();
    case FieldKind::String:
      if (!j.is_string()) r.Error(pointer, expected());
      return j.get<std::string>();
    case FieldKind::Reference:
      // Null stands for no reference and becomes the empty string; WriteScalar turns it back into
      // null.
      if (j.is_null()) return std::string();
      if (!j.is_string()) r.Error(pointer, "expected " + TypeName(type) + " (a string), found " + Found(j));
      return j.get<std::string>();
    case FieldKind::Enum: {
      const EnumInfo& info = *type.enumInfo;
      std::string names;
      for (const auto& e : info.entries()) names += (names.empty() ? "" : ", ") + e.name;
      if (j.is_string()) {
        // An enum may be given by name or by number, but a number must be one of the enum's own
        // values.
        if (auto v = info.ValueOf(j.get<std::string>())) return *v;
        r.Error(pointer, "expected " + info.typeName() + " (one of " + names + "), found " + Found(j));
      }
      if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        if (info.Contains(v)) return v;
        r.Error(pointer,
                "expected " + info.typeName() + " (one of " + names + "), found out-of-range value " + j.dump());
      }
      r.Error(pointer, "expected " + info.typeName() + " (one of " + names + "), found " + Found(j));
    }
    case FieldKind::Vector2: {
      Vector2 v = std::get<Vector2>(current);
      float* out[] = {&v.x, &v.y};
      ReadComponents(r, j, pointer, "Vector2 {x, y}", {"x", "y"}, 2, out);
      return v;
    }
    case FieldKind::Vector3: {
      Vector3 v = std::get<Vector3>(current);
      float* out[] = {&v.x, &v.y, &v.z};
      ReadComponents(r, j, pointer, "Vector3 {x, y, z}", {"x", "y", "z"}, 3, out);
      return v;
    }
    case FieldKind::Color: {
      if (j.is_string()) {
        if (auto c = Color::FromHex(j.get<std::string>())) return *c;
        r.Error(pointer, "expected Color \"#RRGGBB[AA]\", found " + Found(j));
      }
      Color c = std::get<Color>(current);
      // Three array elements mean an opaque colour, whatever alpha the field had. The object form
      // without "a" keeps the current alpha instead.
      if (j.is_array()) c.a = 1.0f;
      float* out[] = {&c.r, &c.g, &c.b, &c.a};
      ReadComponents(r, j, pointer, "Color {r, g, b, a}", {"r", "g", "b", "a"}, 3, out);
      return c;
    }
    case FieldKind::Curve: return ReadCurve(r, j, pointer);
    // ReadValue handles these two before it calls ReadScalar. One that arrives here comes from a
    // field without an address and ends in the error below.
    case FieldKind::Record:
    case FieldKind::List: break;
  }
  r.Error(pointer, expected());
}

void ReadRecord(const Reader& r, const RecordType& type, void* record, const Json& j, const std::string& pointer);

// Reads into a value in memory, recursing through records and lists. The pointer grows with each
// level, so an error deep inside names its full path, such as "/Bands/2/Color".
void ReadValue(const Reader& r, const TypeInfo& type, void* addr, const Json& j, const std::string& pointer) {
  if (type.kind == FieldKind::Record) {
    ReadRecord(r, type.record(), addr, j, pointer);
  } else if (type.kind == FieldKind::List) {
    if (!j.is_array()) r.Error(pointer, "expected " + TypeName(type) + " (an array), found " + Found(j));
    type.resize(addr, 0);  // fresh elements, not the defaults' leftovers
    type.resize(addr, j.size());
    // Taken after the resizing; the elements' addresses are asked for one at a time through the
    // type's own accessor, as the list's C++ type is not known here.
    const TypeInfo& element = type.element();
    for (size_t i = 0; i < j.size(); ++i) ReadValue(r, element, type.at(addr, i), j[i], Child(pointer, i));
  } else {
    type.set(addr, ReadScalar(r, type, j, pointer, type.get(addr)));
  }
}

// Walks the members of the JSON, not the fields of the type, so a field the file does not mention
// keeps the value the record came with. Unknown names are skipped with a warning, which lets a
// file carry more than this type reads.
void ReadRecord(const Reader& r, const RecordType& type, void* record, const Json& j, const std::string& pointer) {
  if (!j.is_object()) r.Error(pointer, "expected " + type.name() + " (an object), found " + Found(j));
  for (auto m = j.begin(); m != j.end(); ++m) {
    const std::string mp = Child(pointer, m.key());
    const FieldInfo* f = type.Find(m.key());
    if (!f) {
      Log::Warning(r.file + ": " + mp + ": unknown field \"" + m.key() + "\" in " + type.name() + " ignored");
      continue;
    }
    // A field with an address is filled in place. One without goes through Get and Set, carries
    // only scalar kinds, and may refuse the value, which is reported as an error.
    if (void* addr = f->Address(record)) {
      ReadValue(r, f->type(), addr, *m, mp);
    } else if (!f->Set(record, ReadScalar(r, f->type(), *m, mp, f->Get(record)))) {
      r.Error(mp, "value " + m->dump() + " rejected by " + f->name());
    }
  }
}

// The library's own tree builder, told not to throw, so that every way the text can fail (a
// number too large for a double as much as a syntax error) arrives here with its byte position.
class TreeWithPosition : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  // The false turns the builder's exceptions off; failures reach parse_error below instead.
  explicit TreeWithPosition(Json& root) : json_sax_dom_parser(root, false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
    errorByte = position;
    token = lastToken;
    problem = ex.what();
    // 406 is the library's id for a number too large to represent; FromJsonInto words that case
    // differently from a syntax error.
    overflow = ex.id == 406;
    // Ends the parse, so sax_parse returns false and the fields set here describe the first
    // failure.
    return false;
  }
  std::size_t errorByte = 0;
  std::string token, problem;
  bool overflow = false;
};

// nlohmann's message without its own prefix and position.
std::string SyntaxProblem(const std::string& what) {
  std::string msg = what;
  if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
  if (auto p = msg.find("column "); p != std::string::npos)
    if (auto colon = msg.find(": ", p); colon != std::string::npos) msg = msg.substr(colon + 2);
  return msg;
}

// ---- writing -------------------------------------------------------------------------------

Json WriteRecord(const RecordType& type, const void* record);

// Counterpart of ReadScalar: each form written here is one that it accepts for the same kind.
Json WriteScalar(const TypeInfo& type, const FieldValue& v) {
  switch (type.kind) {
    case FieldKind::Int: return std::get<long long>(v);
    case FieldKind::Float: return static_cast<float>(std::get<double>(v));
    case FieldKind::Bool: return std::get<bool>(v);
    case FieldKind::String: return std::get<std::string>(v);
    case FieldKind::Reference: {
      const auto& s = std::get<std::string>(v);
      return s.empty() ? Json(nullptr) : Json(s);
    }
    case FieldKind::Enum: {
      const long long n = std::get<long long>(v);
      // A value without a name is written as its number, so it is not lost from the output.
      if (const std::string* name = type.enumInfo->NameOf(n)) return *name;
      return n;
    }
    case FieldKind::Vector2: {
      const auto& x = std::get<Vector2>(v);
      // The library turns a list of pairs that each begin with a string into an object, not an
      // array.
      return Json{{"x", x.x}, {"y", x.y}};
    }
    case FieldKind::Vector3: {
      const auto& x = std::get<Vector3>(v);
      return Json{{"x", x.x}, {"y", x.y}, {"z", x.z}};
    }
    case FieldKind::Color: {
      const auto& c = std::get<Color>(v);
      return Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    }
    case FieldKind::Curve: {
      const auto& c = std::get<Curve>(v);
      Json keys = Json::array();
      for (const Keyframe& k : c.keys())
        keys.push_back(
            Json{{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
      // Uses the object form of a curve even for default wrap modes, since a bare array of keys
      // could not carry them.
      return Json{
          {"keys", keys}, {"preWrapMode", WrapName(c.preWrapMode())}, {"postWrapMode", WrapName(c.postWrapMode())}};
    }
    default: return nullptr;
  }
}

// Mirrors ReadValue: records and lists recurse, and all other kinds go through WriteScalar.
Json WriteValue(const TypeInfo& type, const void* addr) {
  if (type.kind == FieldKind::Record) return WriteRecord(type.record(), addr);
  if (type.kind == FieldKind::List) {
    Json arr = Json::array();
    const TypeInfo& element = type.element();
    // The accessor takes a non-const address, hence the cast; the elements are only read.
    for (size_t i = 0, n = type.size(addr); i < n; ++i)
      arr.push_back(WriteValue(element, type.at(const_cast<void*>(addr), i)));
    return arr;
  }
  return WriteScalar(type, type.get(addr));
}

// Writes every field, including those still at their defaults. The ordered JSON type keeps the
// order of the field table, so saving the same record again gives the same layout.
Json WriteRecord(const RecordType& type, const void* record) {
  Json obj = Json::object();
  for (const FieldInfo& f : type.fields()) {
    if (const void* addr = f.Address(record))
      obj[f.name()] = WriteValue(f.type(), addr);
    else
      obj[f.name()] = WriteScalar(f.type(), f.Get(record));
  }
  return obj;
}

// ---- shared instances ----------------------------------------------------------------------

struct Cache {
  // The type is part of the key, so one file read as two record types gives two instances. The
  // pointers are untyped, but each carries the destroy function of its own type.
  std::map<std::pair<const RecordType*, std::string>, std::shared_ptr<const void>> entries;
  bool hooked = false;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

// Goes from the executable's folder up to the root: for /opt/game/bin it tries
// /opt/game/bin/assets, /opt/game/assets, /opt/assets and /assets, then
// /opt/game/share/crestrun/assets, then the system folders. The first existing folder wins, so a
// nearer one hides an installed one.
Assets::Search Assets::FindFrom(const fs::path& executableDir) {
  Search s;
  // Records each candidate before testing it, so that SearchReport can list the places tried.
  auto look = [&s](const fs::path& candidate) {
    s.searched.push_back(candidate);
    if (s.found.empty() && IsFolder(candidate)) s.found = candidate;
    return !s.found.empty();
  };
  if (!executableDir.empty()) {
    for (fs::path dir = executableDir;; dir = dir.parent_path()) {
      if (look(dir / "assets")) return s;
      // The root is its own parent; without this stop the walk would never end.
      if (dir == dir.root_path() || dir.parent_path() == dir) break;
    }
    if (look(executableDir.parent_path() / "share" / "crestrun" / "assets")) return s;
  }
  for (const char* installed : {"/usr/local/share/crestrun/assets", "/usr/share/crestrun/assets"})
    if (look(installed)) return s;
  return s;
}

std::string Assets::SearchReport() {
  std::string report = std::string("no assets folder found; looked in ");
  const Search& s = ExecutableSearch();
  for (size_t i = 0; i < s.searched.size(); ++i) report += (i ? ", " : "") + s.searched[i].string();
  return report + "; set " + kAssetsVariable + " to the assets folder";
}

// Order of choice: SetRoot, a non-empty environment variable, the folder found by the search, and
// last "assets" relative to the working directory. The result is not checked to exist, except for
// a folder the search found at the time.
fs::path Assets::Root() {
  if (!RootOverride().empty()) return RootOverride();
  if (const char* env = std::getenv(kAssetsVariable); env && *env) return env;
  const Search& s = ExecutableSearch();
  return s.found.empty() ? fs::path("assets") : s.found;
}

// An empty path removes the override, so Root goes back to its other sources.
void Assets::SetRoot(const fs::path& root) { RootOverride() = root; }

// An absolute path is used as it stands, whatever the root.
fs::path Assets::Resolve(std::string_view path) {
  const fs::path p(path);
  return p.is_absolute() ? p : Root() / p;
}

std::string Assets::ReadText(std::string_view path) {
  const fs::path full = Resolve(path);
  std::error_code ec;
  // Errors name the path as the caller gave it; the resolved one appears only in the text, to show
  // which root was used.
  if (!fs::exists(full, ec))
    throw AssetError(std::string(path), "", "file not found (looked for " + full.string() + ")");
  if (fs::is_directory(full, ec)) throw AssetError(std::string(path), "", "is a folder, not a file");
  std::ifstream in(full, std::ios::binary);
  if (!in) throw AssetError(std::string(path), "", std::string("cannot be read: ") + std::strerror(errno));
  // A regular file is read in one piece at its size (a stream copy costs as much as parsing a
  // large height file); anything without a size, such as a pipe, is copied as it comes.
  std::string text;
  in.seekg(0, std::ios::end);
  // This is -1 when the stream cannot seek. An empty file gives 0 and also takes the copying
  // branch, which yields an empty text.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0 && in) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    // Trims the text to the bytes really read, so no zero padding reaches the parser.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.eof() && !in.bad()) in.clear();  // the file shrank while read: what was there
  } else {
    in.clear();
    std::ostringstream copy;
    copy << in.rdbuf();
    text = copy.str();
  }
  if (in.bad()) throw AssetError(std::string(path), "", "read failed");
  return text;
}

// The text is parsed completely before the record is touched, so a syntax error leaves it
// unchanged. A wrong type found later does not: fields read before it keep their new values.
void Assets::FromJsonInto(const RecordType& type, void* record, std::string_view json, std::string_view source) {
  Reader r{std::string(source)};
  Json j;
  TreeWithPosition tree(j);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(json.begin(), json.end(), &tree);
  } catch (const nlohmann::json::exception& e) {
    throw AssetError(r.file, "", e.what());
  }
  if (!parsed) {
    // The failing token is quoted here because it is the number itself.
    if (tree.overflow)
      throw AssetError(r.file, LineColumn(json, tree.errorByte), "number out of range: '" + tree.token + "'");
    throw AssetError(r.file, LineColumn(json, tree.errorByte), "syntax error: " + SyntaxProblem(tree.problem));
  }
  FromJsonTreeInto(type, record, j, source);
}

// Entry for JSON that is already parsed. There is no text to count lines in, so errors give only a
// pointer.
void FromJsonTreeInto(const RecordType& type, void* record, const Json& tree, std::string_view source) {
  Reader r{std::string(source)};
  try {
    ReadRecord(r, type, record, tree, "");
  } catch (const nlohmann::json::exception& e) {
    // The reader's own checks should leave nothing for the library to object to; if one slips
    // through it is still reported against the file.
    throw AssetError(r.file, "", e.what());
  }
}

void Assets::LoadInto(const RecordType& type, void* record, std::string_view path) {
  const std::string text = ReadText(path);
  FromJsonInto(type, record, text, path);
}

// A negative indent gives one compact line without a final newline; 0 or more gives line breaks
// and a newline at the end.
std::string Assets::ToJsonFrom(const RecordType& type, const void* record, int indent) {
  return WriteRecord(type, record).dump(indent) + (indent >= 0 ? "\n" : "");
}

// Writes a temporary file next to the target and renames it over the target, so a failed write
// leaves the old file as it was. The same folder keeps both on one file system, which a rename
// needs.
void Assets::SaveFrom(const RecordType& type, const void* record, std::string_view path) {
  const fs::path full = Resolve(path);
  const std::string text = ToJsonFrom(type, record, 2);
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, opening the temporary file
  // fails and is reported below.
  if (full.has_parent_path()) fs::create_directories(full.parent_path(), ec);
  const fs::path tmp = full.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered bytes out before the check, so a full disk shows up here. The block then
    // closes the file before it is renamed.
    out.flush();
    if (!out) throw AssetError(std::string(path), "", "cannot be written (" + tmp.string() + ")");
  }
  fs::rename(tmp, full, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw AssetError(std::string(path), "", "cannot be replaced: " + ec.message());
  }
}

// Returns one shared, read-only instance per type and file, loading it on first request. Later
// changes to the file are not seen until the cache is cleared.
std::shared_ptr<const void> Assets::GetShared(const RecordType& type, std::string_view path) {
  Cache& cache = TheCache();
  if (!cache.hooked) {
    cache.hooked = true;
    // Scenes built after a reset may point the assets folder elsewhere; holders keep theirs.
    Runtime::AddResetHook([](bool before) {
      if (!before) TheCache().entries.clear();
    });
  }
  // Normalising makes "a/../b.json" and "b.json" one entry. The resolved path is used, so the same
  // relative path under another root is a different entry.
  auto key = std::make_pair(&type, Resolve(path).lexically_normal().string());
  if (auto it = cache.entries.find(key); it != cache.entries.end()) return it->second;
  // Owned from the start, so the record is destroyed if LoadInto throws. Nothing is cached in that
  // case, and the next request tries the file again.
  std::shared_ptr<void> fresh(type.create(), type.destroy);
  LoadInto(type, fresh.get(), path);
  cache.entries.emplace(std::move(key), fresh);
  return fresh;
}

// Drops only the cache's own references: holders keep their instances, and the next GetShared
// loads a new one.
void Assets::ClearCache() { TheCache().entries.clear(); }

}  // namespace engine
