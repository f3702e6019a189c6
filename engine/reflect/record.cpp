/*
 * Reads and writes the values of a record as text, and copies them, by walking the field table of
 * its type. SplitPath cuts a dotted path into steps and Resolve follows them to a Target: an
 * address or, for a getter/setter field, the field and its owner. SetField turns the text into a
 * FieldValue with ParseValue and stores it through the Target; GetField reads the Target and hands
 * the value to FormatValue. SetField resolves the path twice, and only the second pass may grow a
 * list.
 */
#include "engine/reflect/record.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>
#include "engine/core/std_compat.h"

namespace engine {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Enum: return "enum";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Color: return "Color";
    case FieldKind::Curve: return "Curve";
    case FieldKind::Record: return "record";
    case FieldKind::List: return "list";
    case FieldKind::Reference: return "reference";
  }
  return "?";
}

std::string TypeName(const TypeInfo& type) {
  // The pointers enumInfo, record, element and referenceKind are each set for one kind only, so
  // the kind must be tested before they are used. Lists recurse: a vector of vectors of int gives
  // "list of list of int".
  switch (type.kind) {
    case FieldKind::Enum: return type.enumInfo->typeName();
    case FieldKind::Record: return type.record().name();
    case FieldKind::List: return "list of " + TypeName(type.element());
    case FieldKind::Reference: return std::string(type.referenceKind) + " name";
    default: return FieldKindName(type.kind);
  }
}

namespace reflect_detail {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer that the caller owns, hence std::free as the
  // deleter. If it fails, the raw type.name() is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces but keep template arguments whole: "a::B<c::D>" -> "B<c::D>".
  const size_t angle = name.find('<');
  // Searching backwards from '<' skips any "::" inside the arguments: in "a::B<c::D>" the search
  // starts at 4, finds 1, and the name begins at 3.
  const size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

bool FitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace reflect_detail

// Record and list members have no scalar getter in their TypeInfo, so they give monostate here;
// they are reached through Address instead.
FieldValue FieldInfo::Get(const void* record) const { return m_get ? m_get(record) : FieldValue{}; }

bool FieldInfo::Set(void* record, const FieldValue& value) const { return m_set ? m_set(record, value) : false; }

const FieldInfo* RecordType::Find(std::string_view fieldName) const {
  for (const FieldInfo& f : m_fields)
    if (f.name() == fieldName) return &f;
  return nullptr;
}

void RecordType::CopyFrom(void* dst, const void* src) const {
  if (dst == src) return;
  for (const FieldInfo& f : m_fields) {
    // A member has an address and is copied whole by its type's assignment, so a nested record
    // also brings its fields outside the table. A property has no address and goes through its
    // getter and setter.
    if (void* d = f.Address(dst))
      f.type().copy(d, f.Address(src));
    else
      f.Set(dst, f.Get(src));
  }
}

namespace {

std::string_view TrimText(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ParseLong(std::string_view s, long long& out) {
  s = TrimText(s);
  // std::from_chars takes a leading '-' but not '+'. It also stops quietly at the first character
  // it cannot use, so the end check below is what refuses "12abc" and "3.5".
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool ParseDouble(std::string_view s, double& out) {
  s = TrimText(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (!s.empty() && (s.back() == 'f' || s.back() == 'F')) s.remove_suffix(1);  // "0.5f" as typed in code
  auto [p, ec] = compat::FromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// "1, 2, 3" or "(1, 2, 3)" into exactly n floats... or between min and max of them.
bool ParseFloats(std::string_view s, size_t minCount, size_t maxCount, std::vector<float>& out) {
  s = TrimText(s);
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  out.clear();
  while (true) {
    const size_t comma = s.find(',');
    double d;
    // An empty piece fails here, so "1,,2" and "1,2," are refused whatever the allowed count.
    if (!ParseDouble(s.substr(0, comma), d)) return false;
    out.push_back(static_cast<float>(d));
    if (comma == std::string_view::npos) break;
    s = s.substr(comma + 1);
  }
  return out.size() >= minCount && out.size() <= maxCount;
}

std::string FormatFloat(double v) {
  char buf[64];
  // The value was widened to double by the type's getter; going back to float makes a float
  // field's 0.1 print from 0.1f, not from 0.10000000149011612.
  auto [p, ec] = compat::ToChars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes must match first, because this form of std::equal reads as many characters from b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool Fail(std::string* error, std::string message) {
  // The message is optional: GetField passes a null error. The fixed false result lets callers
  // report and return in one statement.
  if (error) *error = std::move(message);
  return false;
}

// Text to a scalar value of the given type.
bool ParseValue(const TypeInfo& type, std::string_view text, FieldValue& out, std::string* error) {
  const std::string expected = "expected " + TypeName(type) + ", got \"" + std::string(text) + "\"";
  switch (type.kind) {
    case FieldKind::Int: {
      long long v;
      // The number is held as long long first, so 3000000000 parses but is then refused because it
      // does not fit an int.
      if (!ParseLong(text, v) || !reflect_detail::FitsInt(v)) return Fail(error, expected);
      out = v;
      return true;
    }
    case FieldKind::Float: {
      double v;
      if (!ParseDouble(text, v)) return Fail(error, expected);
      out = v;
      return true;
    }
    case FieldKind::Bool: {
      const std::string_view t = TrimText(text);
      if (EqualsNoCase(t, "true") || t == "1")
        out = true;
      else if (EqualsNoCase(t, "false") || t == "0")
        out = false;
      else
        return Fail(error, expected);
      return true;
    }
    // Strings and reference names are kept as given, outer spaces included; whether a reference
    // names anything is not checked here.
    case FieldKind::String:
    case FieldKind::Reference: out = std::string(text); return true;
    case FieldKind::Enum: {
      const std::string_view t = TrimText(text);
      if (auto v = type.enumInfo->ValueOf(t)) {
        out = *v;
        return true;
      }
      // The text is not a name, so a number is tried, and it must belong to a named value: with
      // names for 0 and 1, "1" is taken and "7" refused.
      long long n;
      if (ParseLong(t, n) && type.enumInfo->Contains(n)) {
        out = n;
        return true;
      }
      return Fail(error, expected);
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3: {
      std::vector<float> f;
      const size_t n = type.kind == FieldKind::Vector2 ? 2 : 3;
      if (!ParseFloats(text, n, n, f)) return Fail(error, expected);
      if (n == 2)
        out = Vector2(f[0], f[1]);
      else
        out = Vector3(f[0], f[1], f[2]);
      return true;
    }
    case FieldKind::Color: {
      const std::string_view t = TrimText(text);
      if (!t.empty() && t.front() == '#') {
        auto c = Color::FromHex(t);
        if (!c) return Fail(error, expected);
        out = *c;
        return true;
      }
      std::vector<float> f;
      if (!ParseFloats(t, 3, 4, f)) return Fail(error, expected);
      out = Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
      return true;
    }
    case FieldKind::Curve:
    case FieldKind::Record:
    case FieldKind::List: return Fail(error, TypeName(type) + " cannot be set from text");
  }
  return Fail(error, expected);
}

// The value must come from the same type's getter, since std::get throws std::bad_variant_access
// when the variant holds another alternative.
std::string FormatValue(const FieldValue& v, const TypeInfo& type) {
  switch (type.kind) {
    case FieldKind::Int: return std::to_string(std::get<long long>(v));
    case FieldKind::Float: return FormatFloat(std::get<double>(v));
    case FieldKind::Bool: return std::get<bool>(v) ? "true" : "false";
    case FieldKind::String:
    case FieldKind::Reference: return std::get<std::string>(v);
    case FieldKind::Enum: {
      const long long n = std::get<long long>(v);
      const std::string* name = type.enumInfo->NameOf(n);
      return name ? *name : std::to_string(n);
    }
    case FieldKind::Vector2: {
      const auto& x = std::get<Vector2>(v);
      return FormatFloat(x.x) + "," + FormatFloat(x.y);
    }
    case FieldKind::Vector3: {
      const auto& x = std::get<Vector3>(v);
      return FormatFloat(x.x) + "," + FormatFloat(x.y) + "," + FormatFloat(x.z);
    }
    case FieldKind::Color: {
      const auto& c = std::get<Color>(v);
      return FormatFloat(c.r) + "," + FormatFloat(c.g) + "," + FormatFloat(c.b) + "," + FormatFloat(c.a);
    }
    default: return "";
  }
}

struct PathStep {
  std::string_view name;
  std::vector<size_t> indices;
};

// "Bands[2].MaxProgress" gives the steps Bands with index 2 and MaxProgress with none;
// "Grid[1][0]" gives one step with two indices. An empty name fails, so "", "A..B" and "A." are
// malformed. The names are views into path and must not outlive it.
bool SplitPath(std::string_view path, std::vector<PathStep>& steps) {
  steps.clear();
  while (true) {
    const size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    PathStep step;
    const size_t bracket = part.find('[');
    step.name = part.substr(0, bracket);
    if (step.name.empty()) return false;
    std::string_view rest = bracket == std::string_view::npos ? std::string_view{} : part.substr(bracket);
    while (!rest.empty()) {
      const size_t close = rest.find(']');
      if (rest.front() != '[' || close == std::string_view::npos) return false;
      long long idx;
      if (!ParseLong(rest.substr(1, close - 1), idx) || idx < 0) return false;
      step.indices.push_back(static_cast<size_t>(idx));
      rest = rest.substr(close + 1);
    }
    steps.push_back(step);
    if (dot == std::string_view::npos) return true;
    path = path.substr(dot + 1);
  }
}

// The value a path names: its type, and either its address or (for a property) its field.
struct Target {
  const TypeInfo* type = nullptr;
  // Null for a property, and also for a value inside a list element that does not exist yet.
  void* address = nullptr;
  const FieldInfo* property = nullptr;
  void* owner = nullptr;  // the record holding `property`
};

// Walks the path. With `grow` false nothing changes and an index one past a list's end is
// accepted only as far as types go (address stays null); with `grow` true that list grows by one.
bool Resolve(const RecordType& root, void* record, std::string_view path, bool grow, Target& out, std::string* error) {
  std::vector<PathStep> steps;
  if (!SplitPath(path, steps)) return Fail(error, "malformed field path \"" + std::string(path) + "\"");
  const RecordType* rt = &root;
  void* ptr = record;
  for (size_t s = 0; s < steps.size(); ++s) {
    if (!rt) return Fail(error, "\"" + std::string(path) + "\" goes inside a value that has no fields");
    const FieldInfo* f = rt->Find(steps[s].name);
    if (!f) return Fail(error, "no field \"" + std::string(steps[s].name) + "\" in " + rt->name());
    const TypeInfo* type = &f->type();
    // Once ptr is null the walk goes on by type alone, below an element still to be added. A
    // property there cannot be told from a member until the growing pass has a real record.
    void* addr = ptr ? f->Address(ptr) : nullptr;
    if (ptr && !addr) {  // a property: only as the last step
      if (s + 1 != steps.size() || !steps[s].indices.empty())
        return Fail(error, "\"" + f->name() + "\" is a property and has no parts");
      out = Target{type, nullptr, f, ptr};
      return true;
    }
    for (size_t idx : steps[s].indices) {
      if (type->kind != FieldKind::List) return Fail(error, "\"" + f->name() + "\" is not a list");
      if (addr) {
        const size_t size = type->size(addr);
        if (idx > size)
          return Fail(error, "index " + std::to_string(idx) + " is past the end of \"" + f->name() + "\" (" +
                                 std::to_string(size) + " items)");
        // With two items in Bands, "Bands[2]" lands here: the first pass drops the address and
        // keeps only the type, the growing pass resizes the list to three. "Bands[3]" was refused
        // above.
        if (idx == size) {
          if (grow)
            type->resize(addr, size + 1);
          else
            addr = nullptr;
        }
        // The element's address is taken after the resize, which may move the vector's storage.
        if (addr) addr = type->at(addr, idx);
      }
      type = &type->element();
    }
    ptr = addr;
    rt = type->kind == FieldKind::Record ? &type->record() : nullptr;
    out = Target{type, addr, nullptr, nullptr};
  }
  return true;
}

}  // namespace

bool RecordType::SetField(void* record, std::string_view path, std::string_view text, std::string* error) const {
  Target target;
  if (!Resolve(*this, record, path, false, target, error)) return false;
  FieldValue value;
  // Text that does not parse is refused here, before the growing pass below touches a list. That
  // pass also replaces the null address the first one leaves for a new element.
  if (!ParseValue(*target.type, text, value, error)) return false;
  if (!Resolve(*this, record, path, true, target, error)) return false;
  const bool ok = target.property ? target.property->Set(target.owner, value) : target.type->set(target.address, value);
  // A Float is parsed as a double, so "1e39" passes ParseValue, but a float field's setter refuses
  // it and the failure is reported here.
  return ok || Fail(error, "value \"" + std::string(text) + "\" does not fit " + TypeName(*target.type));
}

std::optional<std::string> RecordType::GetField(const void* record, std::string_view path) const {
  Target target;
  // Dropping const is sound only because grow is false, so Resolve resizes nothing.
  if (!Resolve(*this, const_cast<void*>(record), path, false, target, nullptr)) return std::nullopt;
  // Records and lists have no getter. A curve has one, but FormatValue has no text form for it.
  if (!target.type->get || target.type->kind == FieldKind::Curve) return std::nullopt;
  if (target.property) return FormatValue(target.property->Get(target.owner), *target.type);
  // An index equal to the list's size resolves without an address, so there is no value to read.
  if (!target.address) return std::nullopt;
  return FormatValue(target.type->get(target.address), *target.type);
}

}  // namespace engine
